#pragma once

// For the platform layer only (it includes Qt): what an Image holds.

#include "platform/core/Image.h"

#include <QImage>

namespace core {

struct Image::Impl {
    QImage image;
    // The PNG bytes the image was decoded from, if any: encoding the same picture again would only
    // cost time (the catalogue stores thirty pictures on a first start).
    QByteArray sourcePng;
};

} // namespace core
