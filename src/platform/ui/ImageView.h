#pragma once

#include "platform/ui/Highlightable.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <optional>

namespace ui {

// Shows an image, fitted into its bounds by its content mode: scaled to fill (stretched, the
// default), aspect fit (whole image, centred) or aspect fill (covers the bounds, centred; the
// overflow shows unless the view clips). While highlighted it shows its highlighted image, if it
// has one. Its intrinsic content size is the shown image's size in points. It takes no touches
// by default.
class ImageView : public View, public Highlightable {
public:
    ImageView();
    explicit ImageView(std::optional<Image> image);

    const std::optional<Image>& image() const { return normalImage; }
    void setImage(std::optional<Image> image);
    const std::optional<Image>& highlightedImage() const { return litImage; }
    void setHighlightedImage(std::optional<Image> image);
    bool isHighlighted() const override { return highlighted; }
    void setHighlighted(bool highlighted) override;

    // The image on screen now: the highlighted one while highlighted, if set.
    const std::optional<Image>& shownImage() const;

    Size intrinsicContentSize() const override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    void changeShown(const std::function<void()>& change);

    std::optional<Image> normalImage;
    std::optional<Image> litImage;
    bool highlighted = false;
};

} // namespace ui
