/*
 * Maps window content measured in points onto an area of pixels with one uniform scale, centring
 * it so the unused strips are equal on both sides; pointAt and pixelAt invert each other through
 * that scale and origin, and fittingSize picks a window size that the content nearly fills.
 */
#include "platform/ui/detail/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace ui {

WindowScale::WindowScale(Size contentPoints, Size areaPixels) {
    // Empty content keeps the member defaults for scale and origin.
    if (contentPoints.width <= 0 || contentPoints.height <= 0)
        return;
    scale =
        std::min(areaPixels.width / contentPoints.width, areaPixels.height / contentPoints.height);
    // The negated test also catches NaN, not just zero or negative areas.
    if (!(scale > 0)) {
        scale = 1;
        return;
    }
    // Content 400×300 in 1000×600 pixels: scale min(2.5, 2) = 2, origin ((1000 − 800) / 2, 0) =
    // (100, 0).
    origin = {(areaPixels.width - contentPoints.width * scale) / 2,
              (areaPixels.height - contentPoints.height * scale) / 2};
}

Point WindowScale::pointAt(Point pixel) const {
    return {(pixel.x - origin.x) / scale, (pixel.y - origin.y) / scale};
}

Point WindowScale::pixelAt(Point point) const {
    return {origin.x + point.x * scale, origin.y + point.y * scale};
}

Size WindowScale::fittingSize(Size contentPoints, Size available) {
    if (contentPoints.width <= 0 || contentPoints.height <= 0)
        return {};
    const double scale =
        std::min(available.width / contentPoints.width, available.height / contentPoints.height);
    // The other side is rounded to the nearest pixel, so the strips left around the content stay
    // under a pixel wide.
    if (available.width / contentPoints.width < available.height / contentPoints.height) {
        return {std::floor(available.width),
                std::min(std::floor(available.height), std::round(contentPoints.height * scale))};
    }
    // Content 400×300 with 1000×600 available: 2.5 is not below 2, so the size is (min(1000, 800),
    // 600) = (800, 600).
    return {std::min(std::floor(available.width), std::round(contentPoints.width * scale)),
            std::floor(available.height)};
}

} // namespace ui
