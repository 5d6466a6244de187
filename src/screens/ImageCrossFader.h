#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <optional>

namespace morvella {

// Changes an image view's picture with a cross-dissolve.
class ImageCrossFader {
public:
    void crossFadeImageView(ui::ImageView& imageView, std::optional<ui::Image> image,
                            double durationSeconds);
};

} // namespace morvella
