#pragma once

// Internal to the UI layer: the blurred backdrop of a blur view.

class QPainter;

namespace ui {
class View;
}

namespace ui::detail {

// Paints, over `front`'s bounds, what `window` shows behind `front`, blurred over `blurRadius`
// points. `painter` draws in `front`'s coordinates.
void paintBlurredBackdrop(QPainter& painter, const View& window, const View& front,
                          double blurRadius);

} // namespace ui::detail
