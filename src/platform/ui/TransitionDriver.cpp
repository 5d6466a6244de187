/*
 * Keeps views with a running cross-dissolve repainting on a timer firing 60 times a second until
 * each transition ends. View::transition snapshots the view before running the animations,
 * attaches that image and the handle to the view, and registers the view with the shared driver.
 * Each tick repaints every watched view and drops those that are gone, have lost their transition,
 * or have finished. The timer stops once no view is left.
 */
#include "platform/ui/detail/TransitionDriver.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/ViewPainter.h"
#include "platform/ui/detail/WindowImpl.h"

#include <algorithm>

namespace ui {
namespace detail {
namespace {

constexpr double frameIntervalSeconds = 1.0 / 60;

} // namespace

TransitionDriver& TransitionDriver::shared() {
    // Allocated once and never deleted, so the driver is not torn down at program exit.
    static TransitionDriver* driver = new TransitionDriver();
    return *driver;
}

void TransitionDriver::watch(View& view) {
    const auto alreadyWatched = std::any_of(watched.begin(), watched.end(), [&](const auto& weak) {
        return weak.lock().get() == &view;
    });
    if (!alreadyWatched)
        watched.push_back(view.weak_from_this());
    // One timer serves all views, and it is started again only after tick has invalidated it.
    if (!frameTimer || !frameTimer->isValid()) {
        frameTimer = core::Timer::scheduledRepeating(frameIntervalSeconds, [this] { tick(); });
    }
}

void TransitionDriver::tick() {
    std::erase_if(watched, [](const std::weak_ptr<View>& weak) {
        const auto view = weak.lock();
        if (!view || !view->runningTransition)
            return true;
        view->setNeedsDisplay();
        // A finished view has already been asked to repaint, and its snapshot is cleared before
        // that repaint happens.
        if (!view->runningTransition->handle->isFinished())
            return false;
        view->runningTransition.reset();
        return true;
    });
    if (watched.empty())
        frameTimer->invalidate();
}

} // namespace detail

std::shared_ptr<Transition> View::transition(View& view, double durationSeconds,
                                             AnimationOption /*option: cross-dissolve only*/,
                                             const std::function<void()>& animations) {
    auto handle = std::make_shared<Transition>(core::RunLoop::main().nowSeconds(), durationSeconds);
    // A zero duration, or a view not held by a shared_ptr that the driver could watch, just
    // applies the changes at once.
    if (durationSeconds <= 0 || view.weak_from_this().expired()) {
        animations();
        return handle;
    }
    const Window* window = view.window();
    const double pixelsPerPoint =
        window != nullptr ? const_cast<Window*>(window)->implementation().pixelsPerPoint() : 1.0;
    // The old look is captured before the animations change the view.
    QImage from = detail::ViewPainter::presentation(view, pixelsPerPoint);
    animations();
    view.runningTransition = std::make_shared<detail::RunningTransition>(
        detail::RunningTransition{std::move(from), handle});
    detail::TransitionDriver::shared().watch(view);
    view.setNeedsDisplay();
    return handle;
}

} // namespace ui
