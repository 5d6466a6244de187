#pragma once

// For the platform layer only (it includes Qt): what an Image holds.

#include "platform/core/Image.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <mutex>

namespace core {

struct Image::Impl {
    // An image of PNG bytes whose header reads as a picture; nothing otherwise.
    static std::optional<Image> fromPng(QByteArray png);
    Impl(QByteArray png, QSize size) : sourcePng(std::move(png)), pixelSize(size) {}

    // The pixels, decoded on first use. Screens make many pictures that are not drawn at once (a
    // key's lit tile until the key is pressed), and decoding is most of what a picture costs; the
    // header has already been read, so only data damaged past it, or pixels over the decode's
    // allocation limit, give a transparent picture (of one pixel, stretched where drawn).
    const QImage& image() const;

    // The PNG bytes the image comes from: encoding the same picture again would only cost time
    // (the catalogue stores thirty pictures on a first start).
    const QByteArray sourcePng;
    const QSize pixelSize;

private:
    mutable std::once_flag decodeOnce;
    mutable QImage decoded;
};

} // namespace core
