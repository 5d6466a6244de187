/*
 * Swaps the image view's picture inside a cross-dissolve transition lasting durationSeconds; the
 * optional image is moved in when the swap runs.
 */
#include "screens/ImageCrossFader.h"

namespace morvella {

void ImageCrossFader::crossFadeImageView(ui::ImageView& imageView, std::optional<ui::Image> image,
                                         double durationSeconds) {
    ui::View::transition(imageView, durationSeconds, ui::AnimationOption::transitionCrossDissolve,
                         [&] { imageView.setImage(std::move(image)); });
}

} // namespace morvella
