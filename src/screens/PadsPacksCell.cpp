/*
 * Shows one picture filling a grid cell: a helper makes an image view that fills its frame and
 * crops the overflow, and the constructor pins that view to all four edges of the content view.
 */
#include "screens/PadsPacksCell.h"

#include "platform/ui/Constraint.h"

namespace morvella {
namespace {

// Aspect-fill crops rather than letterboxes, and clipping keeps the cropped part inside the image
// view, whose frame is the whole content view.
std::shared_ptr<ui::ImageView> makeBackgroundImageView() {
    auto imageView = std::make_shared<ui::ImageView>();
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView->setContentMode(ui::ContentMode::scaleAspectFill);
    imageView->setClipsToBounds(true);
    return imageView;
}

} // namespace

PadsPacksCell::PadsPacksCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), backgroundImageView(makeBackgroundImageView()) {
    ui::View& cellContent = *contentView();
    cellContent.addSubview(backgroundImageView);
    backgroundImageView->topAnchor().constraintEqualTo(cellContent.topAnchor())->setActive(true);
    backgroundImageView->bottomAnchor()
        .constraintEqualTo(cellContent.bottomAnchor())
        ->setActive(true);
    backgroundImageView->leadingAnchor()
        .constraintEqualTo(cellContent.leadingAnchor())
        ->setActive(true);
    backgroundImageView->trailingAnchor()
        .constraintEqualTo(cellContent.trailingAnchor())
        ->setActive(true);
    // Clear so that only the picture shows where the cell sits.
    setBackgroundColor(ui::Color::clearColor());
}

} // namespace morvella
