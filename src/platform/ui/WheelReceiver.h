#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// A view that scrolls with the mouse wheel. The window gives each wheel turn to the front-most
// view under the pointer that is one, or to the nearest such superview of it.
class WheelReceiver {
public:
    // `deltaPoints` > 0: the wheel turned away from the user, so the content moves down by that
    // much (the view shows what lies above).
    virtual void scrollWheel(Point locationInWindow, double deltaPoints) = 0;

protected:
    ~WheelReceiver() = default;
};

} // namespace ui
