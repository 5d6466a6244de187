#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

void Control::addAction(std::unique_ptr<Action> action) {
    const bool known = std::any_of(actions.begin(), actions.end(),
                                   [&](const auto& existing) { return existing->sameAs(*action); });
    if (!known)
        actions.push_back(std::move(action));
}

void Control::sendActions(ControlEvent event) {
    // The control stays alive while its actions run, even if one of them lets go of it; a copy
    // of the list, so an action may add targets.
    const auto self = shared_from_this();
    std::vector<const Action*> toSend;
    for (const auto& action : actions) {
        if (action->event == event)
            toSend.push_back(action.get());
    }
    for (const Action* action : toSend)
        action->send(this);
}

void Control::setHighlighted(bool isHighlighted) {
    if (highlighted == isHighlighted)
        return;
    highlighted = isHighlighted;
    setNeedsDisplay();
}

void Control::touchesBegan(const Touch&) {
    tracking = true;
    setHighlighted(true);
}

void Control::touchesMoved(const Touch& touch) {
    if (tracking)
        setHighlighted(pointInside(touch.locationIn(*this)));
}

void Control::touchesEnded(const Touch& touch) {
    if (!tracking)
        return;
    tracking = false;
    setHighlighted(false);
    if (pointInside(touch.locationIn(*this)))
        sendActions(ControlEvent::touchUpInside);
}

void Control::touchesCancelled(const Touch&) {
    tracking = false;
    setHighlighted(false);
}

} // namespace ui
