#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/ImageImpl.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QString>
#include <QThreadPool>
#include <string_view>
#include <utility>

namespace core {

Image::Image(std::shared_ptr<const Impl> implementation) : impl(std::move(implementation)) {
}

bool Image::withinBound(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= maxPixels;
}

const QImage& Image::Impl::image() const {
    std::call_once(decodeOnce, [this] {
        QByteArray bytes = QByteArray::fromRawData(sourcePng.constData(), sourcePng.size());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        if (!reader.read(&decoded) || decoded.size() != pixelSize) {
            // Drawn stretched to any size, a single transparent pixel draws nothing, as the whole
            // picture would, without taking the memory of one: damaged data, or data that would
            // need more than a decode may allocate, costs nothing more.
            decoded = QImage(1, 1, QImage::Format_ARGB32);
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

// Width and height as the IHDR chunk states them, which a PNG file must begin with. Read here
// rather than by the decoder, so that nothing of a picture over the bound reaches the decoder.
std::optional<std::pair<std::int64_t, std::int64_t>> declaredSize(const QByteArray& png) {
    using namespace std::string_view_literals;
    // The file signature, then the first chunk: 13 bytes long, named IHDR.
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"sv;
    constexpr qsizetype sizeEnd = 24;
    if (png.size() < sizeEnd || std::string_view(png.constData(), signature.size()) != signature)
        return std::nullopt;
    auto bigEndian = [&](qsizetype at) {
        std::int64_t value = 0;
        for (qsizetype i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[i]);
        return value;
    };
    return std::pair{bigEndian(16), bigEndian(20)};
}

struct Header {
    std::optional<QSize> size;
    std::string refusal; // why the header alone refuses the picture; empty when it does not
};

// The picture's size from the PNG header, without decoding the picture.
Header readHeader(const QByteArray& png) {
    const auto declared = declaredSize(png);
    if (!declared)
        return {};
    const auto [width, height] = *declared;
    if (width == 0 || height == 0)
        return {std::nullopt, "has no pixels (it is " + std::to_string(width) + " x " +
                                  std::to_string(height) + ")"};
    if (!Image::withinBound(width, height))
        return {std::nullopt, "is " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels, over the limit of " + std::to_string(Image::maxSide) +
                                  " pixels a side and " + std::to_string(Image::maxPixels) +
                                  " pixels in all"};
    QByteArray bytes = QByteArray::fromRawData(png.constData(), png.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!reader.canRead() || size != QSize(static_cast<int>(width), static_cast<int>(height)))
        return {};
    return {size, {}};
}

std::optional<QSize> headerSize(const QByteArray& png) {
    return readHeader(png).size;
}

QByteArray borrowed(const std::vector<std::uint8_t>& encoded) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(encoded.data()),
                                   static_cast<qsizetype>(encoded.size()));
}

} // namespace

std::optional<Image> Image::Impl::fromPng(QByteArray png) {
    // Set before the first picture is made, so before any decode: the pictures within the bound
    // fit it, and a decoder that would allocate more for whatever reason stops.
    [[maybe_unused]] static const bool decodesLimited = [] {
        QImageReader::setAllocationLimit(maxDecodeMegabytes);
        return true;
    }();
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
    const auto size = headerSize(borrowed(encoded));
    if (!size)
        return std::nullopt;
    return std::pair{size->width(), size->height()};
}

std::string Image::headerRefusal(const std::vector<std::uint8_t>& encoded) {
    return readHeader(borrowed(encoded)).refusal;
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
