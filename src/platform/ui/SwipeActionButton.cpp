/*
 * Builds the button for one swipe action: the action's background colour, with its image centred
 * above its title, clipped to the button. naturalWidth is the width the button asks for, and
 * layoutSubviews places the image and title around that width.
 */
#include "platform/ui/detail/SwipeActionButton.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double minimumWidth = 74;
constexpr double sideMargin = 15;
constexpr double titleGap = 4;

} // namespace

SwipeActionButton::SwipeActionButton(std::shared_ptr<ContextualAction> action)
    : contextualAction(std::move(action)) {
    setBackgroundColor(contextualAction->backgroundColor());
    setClipsToBounds(true);
    imageView->setImage(contextualAction->image());
    titleLabel->setText(contextualAction->title());
    titleLabel->setFont(Font::systemFont(15));
    titleLabel->setTextColor(Color::whiteColor());
    titleLabel->setTextAlignment(TextAlignment::center);
    addSubview(imageView);
    addSubview(titleLabel);
}

double SwipeActionButton::naturalWidth() const {
    const double image = contextualAction->image() ? contextualAction->image()->size().width : 0;
    const double title = titleLabel->intrinsicContentSize().width;
    // At least 74 points, or else the image or title plus 15 points on each side: a 60-point title
    // gives 90.
    return std::max({minimumWidth, image + 2 * sideMargin, title + 2 * sideMargin});
}

void SwipeActionButton::layoutSubviews() {
    const Size image = contextualAction->image() ? contextualAction->image()->size() : Size{};
    const bool hasTitle = !contextualAction->title().empty();
    const double titleHeight = hasTitle ? titleLabel->intrinsicContentSize().height : 0;
    const double gap = image.height > 0 && hasTitle ? titleGap : 0;
    // The image, gap and title are centred as one block: a 60-point height with a 24-point image,
    // a 4-point gap and an 18-point title gives a top of 7.
    const double top = (bounds().height() - image.height - gap - titleHeight) / 2;
    // While the row opens, the content hangs from the button's leading edge, which follows the
    // row's end.
    const double middle = std::max(bounds().width(), naturalWidth()) / 2;
    imageView->setFrame(makeRect(middle - image.width / 2, top, image.width, image.height));
    // The title is as wide as the natural width and centred on the image's centre.
    titleLabel->setFrame(makeRect(middle - naturalWidth() / 2, top + image.height + gap,
                                  naturalWidth(), titleHeight));
    titleLabel->setHidden(!hasTitle);
}

} // namespace ui
