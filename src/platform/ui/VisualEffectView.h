#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class BlurEffectStyle { dark };

// Shows what lies behind it in the window blurred and darkened (the dark style), like frosted
// glass; its own subviews are drawn sharp above that. Outside a window it shows only the dark
// tint. The blur is taken afresh each time the window paints. Main thread only.
class VisualEffectView : public View {
public:
    static constexpr double blurRadius = 20;

    explicit VisualEffectView(BlurEffectStyle style);
    BlurEffectStyle effect() const { return style; }

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    BlurEffectStyle style;
};

} // namespace ui
