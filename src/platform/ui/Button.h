#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class ImageView;
class Label;

// A button of the custom type; it shows the look set for the normal state. It shows, back to front,
// its background image stretched over its bounds, its image at its own size (shrunk to fit, keeping
// its shape) in the middle, and its title in white on one line in the middle; each only once set,
// so a button that sets none shows only the subviews given to it. Its intrinsic content size is its
// image's, else its title's.
class Button : public Control {
public:
    void setTitle(std::string title, ControlState state);
    void setTitleColor(Color color, ControlState state);
    void setImage(std::optional<Image> image, ControlState state);
    void setBackgroundImage(std::optional<Image> image, ControlState state);

    // The title's label, for its font; made on first use.
    Label& titleLabel();
    // The views showing the image and the background image; null until set.
    const std::shared_ptr<ImageView>& imageView() const { return imageShown; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return backgroundShown; }

    Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void changeLook(const std::function<void()>& change);

    std::shared_ptr<ImageView> backgroundShown;
    std::shared_ptr<ImageView> imageShown;
    std::shared_ptr<Label> title;
};

} // namespace ui
