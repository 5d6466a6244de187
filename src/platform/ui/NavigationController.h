#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace core {
class Timer;
}

namespace ui {

class Transition;

// A stack of view controllers, the top one's view shown under a navigation bar. Pushing slides
// the new view in from the right over pushSeconds; popping slides the top one out to the right
// (or both at once, without animation). The back button pops. Each view controller is told it
// will appear when it comes on top; its view is loaded then.
//
// Layout: the bar sits under the window's unsafe top edge; the top view fills the rest. The
// room above and under the bar shows the top view's background colour.
//
// The navigation controller holds the controllers on its stack; a popped one is let go once it
// has left the screen, on a later turn of the run loop (it may pop itself from its own action).
// Main thread only; make it with std::make_shared.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);
    ~NavigationController() override;

    static constexpr double pushSeconds = 0.35;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack; }
    ViewController* topViewController() const;
    NavigationBar& navigationBar() { return *bar; }

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    void popViewController(bool animated);
    void popToRootViewController(bool animated);
    // Whether a push or pop is sliding now.
    bool isAnimating() const { return slide != nullptr; }

private:
    class ContainerView;
    struct Slide;
    void placeViews();
    Rect contentFrame();
    void showBarItems();
    void slideTick();
    void finishSlide();
    void takeOff(std::vector<std::shared_ptr<ViewController>> popped,
                 const std::shared_ptr<ViewController>& leaving, bool animated);

    const std::shared_ptr<NavigationBar> bar = std::make_shared<NavigationBar>();
    std::vector<std::shared_ptr<ViewController>> stack;
    std::unique_ptr<Slide> slide;
};

} // namespace ui
