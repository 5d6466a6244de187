/*
 * Recognises a tap by window coordinates. touchesBegan records the start, and a move farther than
 * allowableMovement (straight-line, inclusive) stops tracking. An end within reach clears tracking
 * and sends the action once, holding the view by a shared pointer meanwhile.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <cmath>
#include <memory>

namespace ui {

void TapGestureRecognizer::touchesBegan(const Touch& touch) {
    tracking = true;
    startX = touch.locationInWindow().x;
    startY = touch.locationInWindow().y;
}

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
    if (tracking && !withinReach(touch))
        tracking = false;
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
    if (!tracking || !withinReach(touch))
        return;
    tracking = false;
    // The action may take the view off screen and let it go (closing a sheet).
    const auto keepView = view() != nullptr ? view()->shared_from_this() : nullptr;
    send(this);
}

void TapGestureRecognizer::touchesCancelled(const Touch&) {
    tracking = false;
}

bool TapGestureRecognizer::withinReach(const Touch& touch) const {
    return std::hypot(touch.locationInWindow().x - startX, touch.locationInWindow().y - startY) <=
           allowableMovement;
}

} // namespace ui
