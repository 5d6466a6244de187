#pragma once

// For the platform layer only (it includes Qt): what an Image holds.

#include "platform/core/Image.h"

#include <QImage>

namespace core {

struct Image::Impl {
    QImage image;
};

} // namespace core
