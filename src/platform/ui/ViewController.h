#pragma once

#include <functional>
#include <memory>

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

namespace detail {
struct Presentation;
}

// How a presented controller's view is placed in the window.
enum class ModalPresentationStyle {
    // The platform's choice: a page sheet.
    automatic,
    // A sheet that covers the window below a strip at the top, with rounded corners; what was
    // on screen shows dimmed above it, and behind it wherever the sheet is transparent.
    pageSheet,
    // The presented view fills the window; what was on screen stays visible, undimmed, wherever
    // it is transparent.
    overFullScreen,
};

// How a presented view comes and goes when animated.
enum class ModalTransitionStyle {
    // Slides up from the bottom edge, and back down when dismissed.
    coverVertical,
    // Dissolves in, and out when dismissed.
    crossDissolve,
};

// Manages one screen's view. The view is made on first use of view() (loadView, then
// viewDidLoad); the window calls viewWillAppear before the view comes on screen and
// viewDidLayoutSubviews after each layout pass of the window the view is in.
// Main thread only; make it with std::make_shared.
//
// Modal presentation: present() shows another controller's view in front of everything in this
// controller's window, placed by its modalPresentationStyle and, when animated, brought in by its
// modalTransitionStyle over presentationSeconds on the run loop's clock. The presenting
// controller holds the presented one until it is dismissed. While it is up, touches reach only
// the presented view (a page sheet's dimmed strip takes them and does nothing); during the
// animation none reach it. `completion` runs once it is in place.
//
// dismiss() on the presenting controller, or on the presented one (which passes it to its
// presenter), takes the presented view down, together with anything it presents in turn; the
// relation ends and `completion` runs when it has gone, after the reverse animation if
// animated. A dismiss while one is under way, or on a controller that neither presents nor is
// presented, does nothing. The presented controller is let go on the next turn of the run loop,
// so a controller may dismiss itself from its own action.
//
// A controller whose view is in no window, or that already presents one, presents nothing (one
// console line), as does a controller that is already presented.
//
//   auto sheet = std::make_shared<SomeSheet>();
//   sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
//   present(sheet, true);    // from a screen on screen
//   ...
//   dismiss(true);           // from the sheet: its presenter takes it down
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return rootView != nullptr; }

    // Makes the view; the default makes a plain view the size of the main screen. An override
    // sets it with setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidLayoutSubviews() {}

    static constexpr double presentationSeconds = 0.35;

    void present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    void dismiss(bool animated, std::function<void()> completion = {});
    // The controller this one presents, and the one that presents this one; null when none.
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const { return presenter; }

    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle = style; }

    // Containment: the navigation or tab bar controller whose child this is, and the nearest
    // such controllers above it; null when none.
    ViewController* parentViewController() const { return parent; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    // What a tab bar shows for this controller, and a navigation bar while it is on top. Made on
    // first use; they live as long as the controller.
    TabBarItem& tabBarItem();
    NavigationItem& navigationItem();

protected:
    void setView(std::shared_ptr<View> view);

private:
    friend struct detail::Presentation;
    friend class NavigationController;
    friend class TabBarController;

    std::shared_ptr<View> rootView;
    std::shared_ptr<detail::Presentation> presentation;
    ViewController* presenter = nullptr;
    ModalPresentationStyle presentationStyle = ModalPresentationStyle::automatic;
    ModalTransitionStyle transitionStyle = ModalTransitionStyle::coverVertical;
    ViewController* parent = nullptr;
    std::shared_ptr<TabBarItem> tabItem;
    std::shared_ptr<NavigationItem> navItem;
};

} // namespace ui
