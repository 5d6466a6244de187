#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/ImageImpl.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QString>
#include <QThreadPool>
#include <utility>

namespace core {

Image::Image(std::shared_ptr<const Impl> implementation) : impl(std::move(implementation)) {
}

const QImage& Image::Impl::image() const {
    std::call_once(decodeOnce, [this] {
        if (!decoded.loadFromData(sourcePng, "PNG") || decoded.size() != pixelSize) {
            decoded = QImage(pixelSize, QImage::Format_ARGB32);
            decoded.fill(Qt::transparent);
        }
    });
    return decoded;
}

void Image::decodeAhead() const {
    QThreadPool::globalInstance()->start([picture = impl] { picture->image(); });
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

// The picture's size from the PNG header, without decoding the picture.
std::optional<QSize> headerSize(const QByteArray& png) {
    QByteArray bytes = QByteArray::fromRawData(png.constData(), png.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty())
        return std::nullopt;
    return size;
}

} // namespace

std::optional<Image> Image::Impl::fromPng(QByteArray png) {
    const auto size = headerSize(png);
    if (!size)
        return std::nullopt;
    return Image(std::make_shared<const Impl>(std::move(png), *size));
}

std::optional<Image> Image::named(std::string_view name) {
    auto png = readNamedPng(name);
    if (!png)
        return std::nullopt;
    return Impl::fromPng(std::move(*png));
}

std::optional<std::vector<std::uint8_t>> Image::namedPngData(std::string_view name) {
    const auto contents = readNamedPng(name);
    // The header is enough to refuse a file that is not a PNG picture.
    if (!contents || !headerSize(*contents))
        return std::nullopt;
    return std::vector<std::uint8_t>(contents->begin(), contents->end());
}

std::optional<std::pair<int, int>> Image::pngSize(const std::vector<std::uint8_t>& encoded) {
    const auto size = headerSize(QByteArray::fromRawData(
        reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size())));
    if (!size)
        return std::nullopt;
    return std::pair{size->width(), size->height()};
}

std::optional<Image> Image::fromData(const std::vector<std::uint8_t>& encoded) {
    return Impl::fromPng(QByteArray(reinterpret_cast<const char*>(encoded.data()),
                                    static_cast<qsizetype>(encoded.size())));
}

std::vector<std::uint8_t> Image::pngData() const {
    return {impl->sourcePng.begin(), impl->sourcePng.end()};
}

int Image::width() const {
    return impl->pixelSize.width();
}

int Image::height() const {
    return impl->pixelSize.height();
}

} // namespace core
