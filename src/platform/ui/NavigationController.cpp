/*
 * Keeps a stack of view controllers and shows the top one's view under a NavigationBar. Every
 * stack change calls showBarItems so the bar mirrors the stack. When the view is loaded, a push or
 * pop also moves subviews, and with animation it starts a Slide. While a Slide exists, a 60 Hz
 * timer calls slideTick, which requests layout. Each layout runs placeViews, which positions the
 * moving view from the transition's progress. finishSlide removes the view that went off screen
 * and hands popped controllers to releaseLater. Any push or pop that starts while a slide runs
 * first finishes that slide.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transition.h"

namespace ui {
namespace {

constexpr double framesPerSecond = 60;

// A controller may pop itself from its own action, which must not destroy it mid-call.
void releaseLater(std::vector<std::shared_ptr<ViewController>> controllers) {
    // The lambda's capture holds the controllers until the run loop has run and dropped it, which
    // is a later turn than the caller's.
    if (!controllers.empty())
        core::RunLoop::main().callAfter(0, [controllers = std::move(controllers)] {});
}

} // namespace

// The controller's view: it places the bar and the stack's views on every layout.
class NavigationController::ContainerView final : public View {
public:
    ContainerView(NavigationController& owner, Rect frame) : View(frame), controller(owner) {}
    // Layout is the only place views are positioned, so each slide frame is drawn by requesting
    // layout.
    void layoutSubviews() override { controller.placeViews(); }

private:
    NavigationController& controller;
};

// A push slides the new top over the old one; a pop slides the old top off the new one.
struct NavigationController::Slide {
    std::shared_ptr<ViewController> moving;
    // The view underneath: the old top on a push, the new top on a pop.
    std::shared_ptr<ViewController> covered;
    bool pushing = true;
    std::shared_ptr<Transition> curve;
    std::shared_ptr<core::Timer> timer;
    // Controllers popped by this slide; they stay alive until it ends.
    std::vector<std::shared_ptr<ViewController>> popped;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController) {
    // A non-null parent marks a controller as on a stack; pushViewController refuses such
    // controllers.
    rootViewController->parent = this;
    stack.push_back(std::move(rootViewController));
    showBarItems();
}

NavigationController::~NavigationController() {
    // The timer's callback captures a raw this, so it must stop before the controller goes away.
    if (slide && slide->timer)
        slide->timer->invalidate();
    // Cleared so a controller still held elsewhere can be pushed onto another stack.
    for (const auto& controller : stack)
        controller->parent = nullptr;
}

ViewController* NavigationController::topViewController() const {
    return stack.empty() ? nullptr : stack.back().get();
}

void NavigationController::loadView() {
    setView(std::make_shared<ContainerView>(*this, Screen::main().bounds()));
    bar->onBack = [this] {
        popViewController(true);
    };
    // Only the top view goes in. The bar is added after it so that it lies above.
    if (ViewController* top = topViewController())
        view()->addSubview(top->view());
    view()->addSubview(bar);
    showBarItems();
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (ViewController* top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::showBarItems() {
    std::vector<NavigationItem*> items;
    for (const auto& controller : stack)
        items.push_back(&controller->navigationItem());
    bar->setItems(std::move(items));
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// For example, a safe inset of 20 and a large-title bar of 96 put the content at y = 116. A root
// 800 points tall leaves 684 for it.
Rect NavigationController::contentFrame() {
    const View& root = *view();
    const double top = root.safeAreaInsets().top + bar->barHeight();
    return makeRect(0, top, root.bounds().width(), std::max(0.0, root.bounds().height() - top));
}

void NavigationController::placeViews() {
    View& root = *view();
    bar->setFrame(makeRect(0, root.safeAreaInsets().top, root.bounds().width(), bar->barHeight()));
    const Rect content = contentFrame();
    if (slide) {
        const double shown = slide->curve->progress();
        const double width = content.width();
        Rect moving = content;
        // For width 375 at progress 0.4, a push puts the new view at x = 225 and a pop puts the
        // old one at x = 150. Both move toward their final place as progress reaches 1.
        moving.origin.x = slide->pushing ? width * (1 - shown) : width * shown;
        slide->moving->view()->setFrame(moving);
        // The screen being covered stays where it was, under the bar it had.
        if (!slide->pushing)
            slide->covered->view()->setFrame(content);
    } else if (ViewController* top = topViewController()) {
        top->view()->setFrame(content);
    }
    // The room above the bar takes the top view's colour, including during a slide.
    if (ViewController* top = topViewController())
        root.setBackgroundColor(top->view()->backgroundColor());
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    // This also rejects a controller already on this stack.
    if (!controller || controller->parent != nullptr)
        return;
    // Finishing first removes the previous slide's views and timer before the stack changes again.
    if (slide)
        finishSlide();
    std::shared_ptr<ViewController> previous = stack.empty() ? nullptr : stack.back();
    controller->parent = this;
    stack.push_back(controller);
    showBarItems();
    // Without a view, only the stack and bar change; loadView adds the top view later.
    if (!isViewLoaded())
        return;
    View& root = *view();
    root.addSubview(controller->view());
    // Adding the bar again keeps it above the newly added view.
    root.addSubview(bar);
    if (root.window() != nullptr)
        controller->viewWillAppear(animated);
    // With no previous controller there is nothing to slide over, so the view simply appears.
    if (animated && previous) {
        slide = std::make_unique<Slide>();
        slide->moving = controller;
        slide->covered = previous;
        slide->pushing = true;
    } else if (previous) {
        previous->view()->removeFromSuperview();
    }
    if (slide) {
        slide->curve =
            std::make_shared<Transition>(core::RunLoop::main().nowSeconds(), pushSeconds);
        slide->timer =
            core::Timer::scheduledRepeating(1 / framesPerSecond, [this] { slideTick(); });
        // Touches stay off until finishSlide turns them back on.
        root.setUserInteractionEnabled(false);
    }
    root.setNeedsLayout();
}

void NavigationController::popViewController(bool animated) {
    // The root controller is never popped.
    if (stack.size() < 2)
        return;
    std::vector<std::shared_ptr<ViewController>> popped{stack.back()};
    stack.pop_back();
    takeOff(std::move(popped), nullptr, animated);
}

void NavigationController::popToRootViewController(bool animated) {
    if (stack.size() < 2)
        return;
    // For example, a stack A B C D pops B, C and D; D is the one that slides off.
    std::vector<std::shared_ptr<ViewController>> popped(stack.begin() + 1, stack.end());
    stack.resize(1);
    takeOff(std::move(popped), nullptr, animated);
}

// The leaving parameter is unused; the controller leaving the screen is the last one in popped.
void NavigationController::takeOff(std::vector<std::shared_ptr<ViewController>> popped,
                                   const std::shared_ptr<ViewController>&, bool animated) {
    if (slide)
        finishSlide();
    // Cleared before release so the popped controllers can be pushed again.
    for (const auto& controller : popped)
        controller->parent = nullptr;
    showBarItems();
    if (!isViewLoaded()) {
        releaseLater(std::move(popped));
        return;
    }
    const std::shared_ptr<ViewController> leaving = popped.back();
    const std::shared_ptr<ViewController> newTop = stack.back();
    View& root = *view();
    // Only the top one was on screen; the others go at once.
    for (const auto& controller : popped) {
        if (controller != leaving && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
    }
    // Order matters: new top at the bottom, then the leaving view, then the bar on top.
    root.addSubview(newTop->view());
    root.addSubview(leaving->view());
    root.addSubview(bar);
    if (root.window() != nullptr)
        newTop->viewWillAppear(animated);
    if (!animated) {
        leaving->view()->removeFromSuperview();
        releaseLater(std::move(popped));
        root.setNeedsLayout();
        return;
    }
    slide = std::make_unique<Slide>();
    slide->moving = leaving;
    slide->covered = newTop;
    slide->pushing = false;
    // Holding them here keeps the leaving view alive until it has slid off.
    slide->popped = std::move(popped);
    slide->curve = std::make_shared<Transition>(core::RunLoop::main().nowSeconds(), pushSeconds);
    slide->timer = core::Timer::scheduledRepeating(1 / framesPerSecond, [this] { slideTick(); });
    root.setUserInteractionEnabled(false);
    root.setNeedsLayout();
}

void NavigationController::slideTick() {
    if (!slide)
        return;
    // Once the curve is done, the final layout comes from finishSlide.
    if (slide->curve->isFinished()) {
        finishSlide();
        return;
    }
    view()->setNeedsLayout();
}

void NavigationController::finishSlide() {
    // Taking the slide out first makes isAnimating false before any views are removed.
    const auto ended = std::move(slide);
    slide.reset();
    ended->timer->invalidate();
    if (ended->pushing) {
        // Whichever view ended off screen or fully covered is taken out.
        ended->covered->view()->removeFromSuperview();
    } else {
        ended->moving->view()->removeFromSuperview();
    }
    // After a push, popped is empty and nothing is scheduled.
    releaseLater(std::move(ended->popped));
    view()->setUserInteractionEnabled(true);
    view()->setNeedsLayout();
}

} // namespace ui
