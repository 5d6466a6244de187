#include "platform/ui/VisualEffectView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Window.h"

namespace ui {

VisualEffectView::VisualEffectView(BlurEffectStyle effectStyle) : style(effectStyle) {
}

void VisualEffectView::drawContent(GraphicsContext& context) const {
    // A blur inside a dissolving view is painted again while its own backdrop is taken; that
    // inner paint shows the tint alone instead of taking the backdrop without end.
    static bool takingBackdrop = false;
    const Window* shownIn = takingBackdrop ? nullptr : window();
    if (shownIn != nullptr) {
        takingBackdrop = true;
        context.drawBlurredBackdrop(*shownIn, *this, blurRadius);
        takingBackdrop = false;
    }
    context.fillRect(bounds(), palette::darkBlurTint);
}

} // namespace ui
