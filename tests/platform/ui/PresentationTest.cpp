/*
 * Tests modal presentation of view controllers inside the window fixture: presenting, dismissing,
 * the slide or cross-dissolve animation over presentationSeconds, how touches are routed, stacked
 * presentations, and the cases that are refused. Each test puts a button across the whole window
 * behind the presenter's root and counts its taps. If that count stays unchanged, the sheet or its
 * dimmed strip took the touch. Time moves only when driver->advance is called, so a test can check
 * a half-finished animation before letting it end.
 */
#include "platform/core/Console.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

#include <string>
#include <vector>

namespace ui::testing {
namespace {

// Records the animated flag of every viewWillAppear call, so a test can check that appearance was
// reported exactly once and with which flag.
class SheetController : public ViewController {
public:
    void viewWillAppear(bool animated) override { appearances.push_back(animated); }
    std::vector<bool> appearances;
};

// Counts the touchUpInside events it receives as a target; the sending control is ignored.
class Tapped {
public:
    void tapped(Control*) { ++taps; }
    int taps = 0;
};

class PresentationTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Covering the full 390 by 844 window means any tap not taken by a presented view raises
        // behindTaps.taps.
        behind->setFrame(makeRect(0, 0, 390, 844));
        behind->addTarget(&behindTaps, &Tapped::tapped, ControlEvent::touchUpInside);
        root->addSubview(behind);
    }
    Rect sheetFrame() { return frameOf(*sheet->view()); }

    std::shared_ptr<Button> behind = std::make_shared<Button>();
    Tapped behindTaps;
    std::shared_ptr<SheetController> sheet = std::make_shared<SheetController>();
};

TEST_F(PresentationTest, PageSheetSlidesUpBelowTheTopStripAndKeepsTouchesFromWhatIsBehind) {
    int completions = 0;
    controller->present(sheet, true, [&] { ++completions; });
    EXPECT_EQ(controller->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), controller.get());
    EXPECT_EQ(sheet->appearances, std::vector<bool>{true});
    // Before any time passes, the sheet's top sits at the window's bottom edge, y 844, so it is
    // not yet visible.
    EXPECT_EQ(sheetFrame().minY(), 844) << "starts below the window";

    // Half the duration puts the sheet somewhere between 844 and its resting top of 57, and the
    // completion has not run yet.
    driver->advance(ViewController::presentationSeconds / 2);
    EXPECT_GT(sheetFrame().minY(), 57);
    EXPECT_LT(sheetFrame().minY(), 844);
    EXPECT_EQ(completions, 0);
    driver->tap({195, 800});
    EXPECT_EQ(behindTaps.taps, 0) << "no touch reaches anything while the sheet moves";

    driver->advance(ViewController::presentationSeconds / 2);
    EXPECT_EQ(completions, 1);
    // The resting frame runs from y 57 down to the window's bottom, 57 + 787 = 844, at full width.
    EXPECT_EQ(sheetFrame(), makeRect(0, 57, 390, 787)) << "10 below the safe area's top";
    // The strip above the sheet is dimmed and takes the touch; so does the sheet.
    const Screenshot shot = driver->screenshot();
    expectColorNear(shot.colorAt({195, 20}), {0, 0, 0, 1});
    driver->tap({195, 20});
    driver->tap({195, 500});
    EXPECT_EQ(behindTaps.taps, 0);
    // Only the 34-point bottom inset remains, because the sheet's top lies below the window's top
    // inset.
    EXPECT_EQ(sheet->view()->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
}

TEST_F(PresentationTest, DismissFromThePresentedGoesThroughItsPresenterOnce) {
    controller->present(sheet, false);
    EXPECT_EQ(sheetFrame(), makeRect(0, 57, 390, 787)) << "at once when not animated";

    int completions = 0;
    // The second sheet dismiss and the controller's dismiss arrive while the first dismissal is
    // running; completions ends at 1, so neither of them ran its completion.
    sheet->dismiss(true, [&] { ++completions; });
    sheet->dismiss(true, [&] { ++completions; });
    controller->dismiss(true, [&] { ++completions; });
    driver->advance(ViewController::presentationSeconds / 2);
    EXPECT_GT(sheetFrame().minY(), 57) << "sliding down";
    // The presentation link stays in place until the slide-down animation finishes.
    EXPECT_EQ(controller->presentedViewController(), sheet.get()) << "until it has gone";
    driver->advance(ViewController::presentationSeconds / 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(controller->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->presentingViewController(), nullptr);
    EXPECT_EQ(sheet->view()->window(), nullptr);
    driver->tap({195, 500});
    EXPECT_EQ(behindTaps.taps, 1) << "the screen behind takes touches again";
}

TEST_F(PresentationTest, AControllerThatDismissesItselfLivesUntilItsCallHasReturned) {
    controller->present(sheet, false);
    // Once the test drops its own reference, only the presentation keeps the sheet alive; the weak
    // pointer shows when it is released.
    std::weak_ptr<SheetController> released = sheet;
    auto* shown = sheet.get();
    sheet.reset();
    shown->dismiss(false);
    // After a non-animated dismiss the view has left the window, but the controller is freed only
    // on the next run-loop pass, triggered by advance(0).
    EXPECT_FALSE(released.expired());
    EXPECT_EQ(shown->view()->window(), nullptr);
    driver->advance(0);
    EXPECT_TRUE(released.expired());
}

TEST_F(PresentationTest, RefusedOutsideAWindowAndWhilePresenting) {
    core::ConsoleCapture console;
    auto offScreen = std::make_shared<ViewController>();
    // Loading the view first means the refusal comes from the controller not being in a window,
    // not from it lacking a view.
    offScreen->view();
    offScreen->present(sheet, false);
    EXPECT_EQ(offScreen->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->presentingViewController(), nullptr);

    controller->present(sheet, false);
    auto second = std::make_shared<SheetController>();
    controller->present(second, false);
    EXPECT_EQ(controller->presentedViewController(), sheet.get());
    EXPECT_EQ(second->presentingViewController(), nullptr);
    // One console line per refusal: the off-screen present and the second present while sheet is
    // still shown.
    EXPECT_EQ(console.lines().size(), 2u);
}

TEST_F(PresentationTest, PresentingFromASheetStacksAndTakingDownTheLowerTakesBoth) {
    controller->present(sheet, false);
    auto alert = std::make_shared<SheetController>();
    // With overFullScreen the alert's frame covers the whole 390 by 844 window instead of sitting
    // below the top strip.
    alert->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    alert->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    sheet->present(alert, true);
    EXPECT_EQ(frameOf(*alert->view()), makeRect(0, 0, 390, 844));
    driver->advance(ViewController::presentationSeconds);
    driver->tap({195, 500});
    EXPECT_EQ(alert->presentingViewController(), sheet.get());

    // The sheet's own dismiss takes down what it presents, not itself.
    sheet->dismiss(false);
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(controller->presentedViewController(), sheet.get());

    sheet->present(alert, false);
    controller->dismiss(false);
    EXPECT_EQ(alert->view()->window(), nullptr);
    EXPECT_EQ(sheet->view()->window(), nullptr);
    EXPECT_EQ(alert->presentingViewController(), nullptr);
}

} // namespace
} // namespace ui::testing
