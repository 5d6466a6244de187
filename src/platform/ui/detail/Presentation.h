#pragma once

// Internal to the UI layer: one view controller's modal presentation of another.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace core {
class Timer;
}

namespace ui {
class Window;
}

namespace ui::detail {

// A view filling the window (the page sheet's dimming) holds the sheet, which holds the
// presented controller's view. The presenting controller owns this object and this object the
// presented controller, until it has been taken down.
struct Presentation : std::enable_shared_from_this<Presentation> {
    Presentation(ViewController& from, std::shared_ptr<ViewController> shown, Window& window);

    void show(Window& window, bool animated, std::function<void()> completion);
    void takeDown(bool animated, std::function<void()> completion);
    // Takes everything off screen at once, with no completion: the presenting controller goes.
    void abandon();

    ViewController& presenting;
    std::shared_ptr<ViewController> presented;

private:
    void place(double shown);
    void animate(double from, double to);
    void whenAnimationEnds(std::function<void(Presentation&)> then);
    void stopAnimation();
    void finish(const std::function<void()>& completion);

    Rect windowBounds;
    Rect restingFrame;
    ModalPresentationStyle style;
    ModalTransitionStyle transition;
    const std::shared_ptr<View> container = std::make_shared<View>();
    const std::shared_ptr<View> sheet = std::make_shared<View>();
    std::shared_ptr<core::Timer> frameTimer;
    unsigned animationNumber = 0;
    bool takingDown = false;
};

} // namespace ui::detail
