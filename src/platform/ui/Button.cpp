/*
 * Implements a button whose background image view, image view and title label are made only when
 * first set, kept back to front by adding the ones in front again, and all placed from the bounds
 * in layoutSubviews. Changes to its title, image or background image go through changeLook, which
 * always asks for layout and display.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

// Invalidates the intrinsic content size only when the change actually altered it, sparing the
// layout around the button a needless pass.
void Button::changeLook(const std::function<void()>& change) {
    const Size before = intrinsicContentSize();
    change();
    if (intrinsicContentSize() != before)
        invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

Label& Button::titleLabel() {
    // Made on first use and added last, so it sits in front of any views already there.
    if (!title) {
        title = std::make_shared<Label>();
        title->setTextColor(Color::whiteColor());
        title->setTextAlignment(TextAlignment::center);
        addSubview(title);
        setNeedsLayout();
    }
    return *title;
}

void Button::setTitle(std::string text, ControlState) {
    changeLook([&] { titleLabel().setText(std::move(text)); });
}

void Button::setTitleColor(Color color, ControlState) {
    titleLabel().setTextColor(color);
}

void Button::setImage(std::optional<Image> image, ControlState) {
    changeLook([&] {
        if (!imageShown) {
            imageShown = std::make_shared<ImageView>();
            imageShown->setContentMode(ContentMode::scaleAspectFit);
            addSubview(imageShown);
            // Adding the title again after the new image view keeps the title in front of the
            // image.
            if (title)
                addSubview(title);
        }
        imageShown->setImage(std::move(image));
    });
}

void Button::setBackgroundImage(std::optional<Image> image, ControlState) {
    changeLook([&] {
        if (!backgroundShown) {
            backgroundShown = std::make_shared<ImageView>();
            addSubview(backgroundShown);
            // Behind the image and the title: adding them again brings them to the front.
            if (imageShown)
                addSubview(imageShown);
            if (title)
                addSubview(title);
        }
        backgroundShown->setImage(std::move(image));
    });
}

Size Button::intrinsicContentSize() const {
    // An image view whose image was cleared falls through to the title, and with neither the
    // button has no intrinsic size.
    if (imageShown && imageShown->image())
        return imageShown->image()->size();
    if (title && !title->text().empty())
        return title->intrinsicContentSize();
    return {noIntrinsicMetric, noIntrinsicMetric};
}

void Button::layoutSubviews() {
    const Rect area = bounds();
    if (backgroundShown)
        backgroundShown->setFrame(area);
    if (imageShown) {
        // Each side is capped at the bounds on its own, and the scale-aspect-fit mode keeps the
        // image's shape inside; e.g. a 60×40 image in a 50×50 button gets a centered 50×40 frame.
        Size size = imageShown->image() ? imageShown->image()->size() : Size{};
        size = {std::min(size.width, area.width()), std::min(size.height, area.height())};
        imageShown->setFrame(makeRect(area.midX() - size.width / 2, area.midY() - size.height / 2,
                                      size.width, size.height));
    }
    // The title spans the whole bounds; its center alignment places the text in the middle.
    if (title)
        title->setFrame(area);
}

} // namespace ui
