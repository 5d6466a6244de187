/*
 * Draws the shown image fitted into the bounds by the content mode. Every change of image or
 * highlight goes through changeShown, which compares the intrinsic size before and after the
 * change and always asks for a redraw.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace ui {
namespace {

// Example with bounds 100 × 50 and an image 20 × 20: aspect fit takes min(5, 2.5) = 2.5, giving 50
// × 50 at (25, 0); aspect fill takes 5, giving 100 × 100 at (0, −25).
Rect contentRect(ContentMode mode, Size bounds, Size image) {
    // A zero-sized image is stretched over the bounds instead, which also avoids dividing by zero.
    if (mode == ContentMode::scaleToFill || image.width <= 0 || image.height <= 0) {
        return {{0, 0}, bounds};
    }
    const double widthRatio = bounds.width / image.width;
    const double heightRatio = bounds.height / image.height;
    const double factor = mode == ContentMode::scaleAspectFit ? std::min(widthRatio, heightRatio)
                                                              : std::max(widthRatio, heightRatio);
    const Size fitted{image.width * factor, image.height * factor};
    return {{(bounds.width - fitted.width) / 2, (bounds.height - fitted.height) / 2}, fitted};
}

} // namespace

ImageView::ImageView() {
    // Touches pass through to the views behind it.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::optional<Image> image) : ImageView() {
    normalImage = std::move(image);
    if (normalImage)
        normalImage->pixels().decodeAhead();
}

void ImageView::changeShown(const std::function<void()>& change) {
    const Size before = intrinsicContentSize();
    change();
    if (const auto& shown = shownImage())
        shown->pixels().decodeAhead();
    // Layout is invalidated only when the size changed; switching to a lit image of the same size
    // only redraws.
    if (intrinsicContentSize() != before)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::setImage(std::optional<Image> image) {
    changeShown([&] { normalImage = std::move(image); });
}

void ImageView::setHighlightedImage(std::optional<Image> image) {
    changeShown([&] { litImage = std::move(image); });
}

void ImageView::setHighlighted(bool isHighlighted) {
    // An unchanged highlight returns here, with no redraw.
    if (highlighted == isHighlighted)
        return;
    changeShown([&] { highlighted = isHighlighted; });
}

const std::optional<Image>& ImageView::shownImage() const {
    // While highlighted without a lit image, the normal image stays shown.
    return highlighted && litImage ? litImage : normalImage;
}

Size ImageView::intrinsicContentSize() const {
    const auto& shown = shownImage();
    if (!shown)
        return {noIntrinsicMetric, noIntrinsicMetric};
    return shown->size();
}

void ImageView::drawContent(GraphicsContext& context) const {
    const auto& shown = shownImage();
    if (!shown)
        return;
    context.drawImage(*shown, contentRect(contentMode(), bounds().size, shown->size()));
}

} // namespace ui
