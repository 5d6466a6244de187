#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// One finger on the screen; on a desktop, the mouse while its left button is down. The same
// touch goes to the view it began in until it ends, wherever it moves.
class Touch {
public:
    Touch(Point locationInWindow, View& view) : windowLocation(locationInWindow), origin(&view) {}

    Point locationInWindow() const { return windowLocation; }
    Point locationIn(const View& view) const;
    // The view under the touch when it began.
    View& view() const { return *origin; }

private:
    Point windowLocation;
    View* origin;
};

} // namespace ui
