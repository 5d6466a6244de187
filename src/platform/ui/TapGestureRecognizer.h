#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <functional>

namespace ui {

// Recognises a tap: a touch that ends no further than allowableMovement points from where it
// began; then sends its action to its target. The target is not owned and must outlive the
// recogniser's view or its tapping. Main thread only; make it with std::make_shared.
class TapGestureRecognizer final : public GestureRecognizer {
public:
    static constexpr double allowableMovement = 10;

    template <class Target>
    TapGestureRecognizer(Target* target, void (Target::*action)(TapGestureRecognizer* sender))
        : send([target, action](TapGestureRecognizer* sender) { (target->*action)(sender); }) {}

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    bool withinReach(const Touch& touch) const;

    std::function<void(TapGestureRecognizer*)> send;
    bool tracking = false;
    double startX = 0;
    double startY = 0;
};

} // namespace ui
