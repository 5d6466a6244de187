/*
 * Shows one view controller over another in a window: a full-window container, dimmed for page
 * sheets, holds a sheet view that carries the presented controller's view. present builds a
 * Presentation and calls show, and dismiss reaches the presentation from either controller and
 * calls takeDown, which first takes down any presentation stacked above. A step either
 * cross-dissolves the container or moves the sheet from a repeating frame timer through place. A
 * delayed call tagged with animationNumber then ends the step, so stopping an animation voids any
 * earlier pending end. finish and abandon detach the container and let the presented controller go
 * only on a later run-loop turn.
 */
#include "platform/ui/detail/Presentation.h"

#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"

namespace ui {
namespace detail {
namespace {

constexpr double framesPerSecond = 60;
// How far below the window's unsafe top edge a page sheet begins, and how it looks.
constexpr double pageSheetTopGap = 10;
constexpr double pageSheetCornerRadius = 10;
constexpr double pageSheetDimming = 0.4;

// A controller may dismiss itself from its own action, which must not destroy it mid-call.
void releaseLater(std::shared_ptr<ViewController> controller) {
    core::RunLoop::main().callAfter(0, [controller = std::move(controller)] {});
}

} // namespace

Presentation::Presentation(ViewController& from, std::shared_ptr<ViewController> shown,
                           Window& window)
    : presenting(from), presented(std::move(shown)), windowBounds(window.bounds()),
      style(presented->modalPresentationStyle()), transition(presented->modalTransitionStyle()) {
    // The automatic style is resolved here and is treated as a page sheet from then on.
    if (style == ModalPresentationStyle::automatic)
        style = ModalPresentationStyle::pageSheet;
    restingFrame = windowBounds;
    // A page sheet starts below the window's unsafe top plus the gap: with a top inset of 0 and a
    // 763-point window it sits at y 10 and is 753 points high, with its corners rounded and
    // clipped.
    if (style == ModalPresentationStyle::pageSheet) {
        const double top = window.windowSafeAreaInsets().top + pageSheetTopGap;
        restingFrame = makeRect(0, top, windowBounds.width(), windowBounds.height() - top);
        sheet->layer().setCornerRadius(pageSheetCornerRadius);
        sheet->setClipsToBounds(true);
    }
    container->setFrame(windowBounds);
    // The presenter link lets dismiss on the presented controller reach this presentation, and it
    // makes present refuse a controller that is already shown.
    presented->presenter = &presenting;
}

void Presentation::show(Window& window, bool animated, std::function<void()> completion) {
    const auto& view = presented->view();
    // The view fills the sheet from its origin; only the sheet itself is moved by place.
    view->setFrame(Rect{{0, 0}, restingFrame.size});
    sheet->addSubview(view);
    presented->viewWillAppear(animated);
    window.addSubview(container);
    if (!animated) {
        place(1);
        container->addSubview(sheet);
        if (completion)
            completion();
        return;
    }
    // Input stays off until the step ends, so taps cannot act on a moving sheet.
    sheet->setUserInteractionEnabled(false);
    if (transition == ModalTransitionStyle::crossDissolve) {
        View::transition(*container, ViewController::presentationSeconds,
                         AnimationOption::transitionCrossDissolve, [&] {
                             // Adding the sheet inside the transition block makes the container
                             // dissolve from empty to the sheet at rest.
                             place(1);
                             container->addSubview(sheet);
                         });
    } else {
        // Cover vertical starts entirely below the window with no dimming, and the timer brings it
        // up to rest.
        place(0);
        container->addSubview(sheet);
        animate(0, 1);
    }
    whenAnimationEnds([completion = std::move(completion)](Presentation& presentation) {
        // Snapping to 1 leaves the sheet at rest whatever progress the last timer frame reached.
        presentation.place(1);
        presentation.sheet->setUserInteractionEnabled(true);
        if (completion)
            completion();
    });
}

void Presentation::takeDown(bool animated, std::function<void()> completion) {
    // A second dismissal while one is running is ignored, and its completion never runs.
    if (takingDown)
        return;
    takingDown = true;
    // This cancels a show still animating and voids its pending end, so that end cannot re-enable
    // input or call its completion.
    stopAnimation();
    // Whatever the presented controller presents in turn goes at once, under it.
    if (auto above = presented->presentation)
        above->takeDown(false, {});
    // Without animation the controller is released and the completion runs at once.
    if (!animated) {
        finish(completion);
        return;
    }
    sheet->setUserInteractionEnabled(false);
    if (transition == ModalTransitionStyle::crossDissolve) {
        View::transition(*container, ViewController::presentationSeconds,
                         AnimationOption::transitionCrossDissolve, [&] {
                             sheet->removeFromSuperview();
                             container->setBackgroundColor(Color::clearColor());
                         });
    } else {
        animate(1, 0);
    }
    whenAnimationEnds([completion = std::move(completion)](Presentation& presentation) {
        presentation.finish(completion);
    });
}

// Detaches at once with no animation and no completion. Once presented has been moved out, a
// repeat call returns early.
void Presentation::abandon() {
    if (!presented)
        return;
    stopAnimation();
    if (auto above = presented->presentation)
        above->abandon();
    container->removeFromSuperview();
    presented->presenter = nullptr;
    releaseLater(std::move(presented));
}

// 1 shows the sheet at rest; 0 entirely below the window (cover vertical) with no dimming.
void Presentation::place(double shown) {
    Rect frame = restingFrame;
    if (transition == ModalTransitionStyle::coverVertical)
        frame.origin.y += (1 - shown) * (windowBounds.height() - restingFrame.minY());
    sheet->setFrame(frame);
    const double dimming = style == ModalPresentationStyle::pageSheet ? pageSheetDimming : 0;
    // A page sheet's dimming alpha runs from 0 to 0.4 with shown (0.2 at half), and other styles
    // stay clear.
    container->setBackgroundColor({0, 0, 0, dimming * shown});
}

void Presentation::animate(double from, double to) {
    const auto curve = std::make_shared<Transition>(core::RunLoop::main().nowSeconds(),
                                                    ViewController::presentationSeconds);
    // The timer holds only a weak pointer, so a running animation does not keep the presentation
    // alive.
    std::weak_ptr<Presentation> weak = weak_from_this();
    frameTimer = core::Timer::scheduledRepeating(1 / framesPerSecond, [weak, curve, from, to] {
        if (auto presentation = weak.lock())
            presentation->place(from + (to - from) * curve->progress());
    });
}

void Presentation::whenAnimationEnds(std::function<void(Presentation&)> then) {
    std::weak_ptr<Presentation> weak = weak_from_this();
    // Only the latest scheduled end runs: a later call here or stopAnimation changes the number,
    // and the stale callback returns.
    const unsigned expected = ++animationNumber;
    core::RunLoop::main().callAfter(
        ViewController::presentationSeconds, [weak, expected, then = std::move(then)] {
            auto presentation = weak.lock();
            if (!presentation || presentation->animationNumber != expected)
                return;
            presentation->stopAnimation();
            then(*presentation);
        });
}

void Presentation::stopAnimation() {
    ++animationNumber;
    if (frameTimer)
        frameTimer->invalidate();
    frameTimer.reset();
}

void Presentation::finish(const std::function<void()>& completion) {
    // Resetting presenting.presentation may drop the last owner of this object; this copy keeps
    // its members valid until finish returns.
    const auto keepAlive = shared_from_this();
    container->removeFromSuperview();
    presented->presenter = nullptr;
    releaseLater(std::move(presented));
    presenting.presentation.reset();
    if (completion)
        completion();
}

} // namespace detail

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    Window* window = rootView ? rootView->window() : nullptr;
    // The call is refused, with one printed line and no completion, when the controller is null or
    // is this one, when this controller's view is in no window, when this controller already
    // presents, or when the controller is already presented.
    if (!controller || controller.get() == this || window == nullptr || presentation ||
        controller->presenter != nullptr) {
        core::printLine("Nothing presented: the presenting view is in no window, or one of the "
                        "two controllers is already in a presentation");
        return;
    }
    presentation = std::make_shared<detail::Presentation>(*this, std::move(controller), *window);
    // Held here: a completion that runs at once may dismiss it again.
    const auto running = presentation;
    running->show(*window, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    if (presentation) {
        // Held for the same reason as in present: the takedown's completion may clear
        // presentation.
        const auto running = presentation;
        running->takeDown(animated, std::move(completion));
    } else if (presenter != nullptr) {
        // A presented controller is dismissed through its presenter, which takes down its own
        // presentation.
        presenter->dismiss(animated, std::move(completion));
    }
}

ViewController* ViewController::presentedViewController() const {
    return presentation ? presentation->presented.get() : nullptr;
}

} // namespace ui
