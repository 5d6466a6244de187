#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/ImageImpl.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QString>
#include <utility>

namespace core {

Image::Image(std::shared_ptr<const Impl> implementation) : impl(std::move(implementation)) {
}

namespace {

std::optional<QByteArray> readNamedPng(std::string_view name) {
    const auto path = Bundle::main().pathForResource(name, "png");
    if (!path)
        return std::nullopt;
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

std::optional<Image> Image::named(std::string_view name) {
    auto png = readNamedPng(name);
    QImage image;
    if (!png || !image.loadFromData(*png, "PNG"))
        return std::nullopt;
    return Image(std::make_shared<const Impl>(Impl{std::move(image), std::move(*png)}));
}

std::optional<std::vector<std::uint8_t>> Image::namedPngData(std::string_view name) {
    const auto contents = readNamedPng(name);
    if (!contents)
        return std::nullopt;
    std::vector<std::uint8_t> png(contents->begin(), contents->end());
    // The header is enough to refuse a file that is not a PNG picture.
    if (!pngSize(png))
        return std::nullopt;
    return png;
}

std::optional<std::pair<int, int>> Image::pngSize(const std::vector<std::uint8_t>& encoded) {
    QByteArray png = QByteArray::fromRawData(reinterpret_cast<const char*>(encoded.data()),
                                             static_cast<qsizetype>(encoded.size()));
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty())
        return std::nullopt;
    return std::pair{size.width(), size.height()};
}

std::optional<Image> Image::fromData(const std::vector<std::uint8_t>& encoded) {
    QImage image;
    if (!image.loadFromData(encoded.data(), static_cast<int>(encoded.size()), "PNG")) {
        return std::nullopt;
    }
    QByteArray png(reinterpret_cast<const char*>(encoded.data()),
                   static_cast<qsizetype>(encoded.size()));
    return Image(std::make_shared<const Impl>(Impl{std::move(image), std::move(png)}));
}

std::vector<std::uint8_t> Image::pngData() const {
    if (!impl->sourcePng.isEmpty())
        return {impl->sourcePng.begin(), impl->sourcePng.end()};
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    impl->image.save(&buffer, "PNG");
    return {encoded.begin(), encoded.end()};
}

int Image::width() const {
    return impl->image.width();
}

int Image::height() const {
    return impl->image.height();
}

} // namespace core
