/*
 * Takes screenshots of a window to check that a dark blur darkens and softens what lies behind it
 * while its own subviews stay sharp. It also checks that a blur inside a cross-dissolving sheet
 * shows throughout the fade. Other tests cover the reduce-transparency setting's default and
 * toggle, and autoresizing masks under superviews whose size is set by frame and by constraints.
 */
#include "platform/ui/Accessibility.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/VisualEffectView.h"

namespace ui::testing {
namespace {

// Averages the three channels and ignores alpha, so white is 1 and black is 0.
double brightness(Color color) {
    return (color.red + color.green + color.blue) / 3;
}

class EffectsTest : public WindowTest {};

TEST_F(EffectsTest, ADarkBlurSoftensAndDarkensWhatIsBehindButNotItsOwnSubviews) {
    auto white = std::make_shared<View>(makeRect(0, 0, 195, 844));
    white->setBackgroundColor(Color::whiteColor());
    root->setBackgroundColor(Color::blackColor());
    root->addSubview(white);
    auto blur = std::make_shared<VisualEffectView>(BlurEffectStyle::dark);
    blur->setFrame(makeRect(0, 200, 390, 400));
    root->addSubview(blur);
    // A subview of the blur, spanning window (300, 500) to (340, 540), which is expected to draw
    // at full white.
    auto sharp = std::make_shared<View>(makeRect(300, 300, 40, 40));
    sharp->setBackgroundColor(Color::whiteColor());
    blur->addSubview(sharp);

    const Screenshot shot = driver->screenshot();
    EXPECT_EQ(brightness(shot.colorAt({100, 100})), 1) << "outside the blur: untouched";
    // Samples along y = 400, inside the blur, at two distances on each side of the white–black
    // edge at x = 195.
    const double farWhite = brightness(shot.colorAt({60, 400}));
    const double nearWhite = brightness(shot.colorAt({190, 400}));
    const double nearBlack = brightness(shot.colorAt({200, 400}));
    const double farBlack = brightness(shot.colorAt({250, 400}));
    EXPECT_LT(farWhite, 0.5) << "darkened";
    EXPECT_GT(farWhite, 0.15);
    // The blur spreads across the edge, so white near it is dimmer than white far from it, and
    // black near it is brighter.
    EXPECT_LT(nearWhite, farWhite - 0.03) << "the edge is soft";
    EXPECT_GT(nearBlack, farBlack + 0.03);
    EXPECT_LT(farBlack, 0.1);
    EXPECT_EQ(brightness(shot.colorAt({320, 520})), 1);
}

TEST_F(EffectsTest, ABlurInASheetThatDissolvesInPaintsThroughoutTheDissolve) {
    root->setBackgroundColor(Color::whiteColor());
    auto sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    sheet->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    auto blur = std::make_shared<VisualEffectView>(BlurEffectStyle::dark);
    blur->setFrame(sheet->view()->bounds());
    sheet->view()->addSubview(blur);
    controller->present(sheet, true);
    driver->advance(ViewController::presentationSeconds / 2);
    // Sampled mid-fade, this must be brighter than the finished sheet but already below white,
    // which shows the blur paints while the sheet is partly transparent.
    const double halfway = brightness(driver->screenshot().colorAt({195, 400}));
    driver->advance(ViewController::presentationSeconds / 2);
    const double shown = brightness(driver->screenshot().colorAt({195, 400}));
    EXPECT_LT(shown, 0.5);
    EXPECT_GT(halfway, shown + 0.1);
    EXPECT_LT(halfway, 0.95);
}

TEST_F(EffectsTest, ReduceTransparencyReadsOffOnTheDesktopUntilTurnedOn) {
    EXPECT_FALSE(Accessibility::isReduceTransparencyEnabled());
    Accessibility::setReduceTransparencyEnabled(true);
    EXPECT_TRUE(Accessibility::isReduceTransparencyEnabled());
}

TEST_F(EffectsTest, AFlexibleViewFollowsItsSuperviewsSize) {
    auto framed = std::make_shared<View>(makeRect(0, 0, 390, 844));
    root->addSubview(framed);
    auto follower = std::make_shared<View>(framed->bounds());
    follower->setAutoresizingMask(AutoresizingMask::flexibleWidth |
                                  AutoresizingMask::flexibleHeight);
    auto fixed = std::make_shared<View>(framed->bounds());
    framed->addSubview(follower);
    framed->addSubview(fixed);
    // The height drops from 844 to 787; the flexible-height follower shrinks with it, while the
    // view without a mask keeps its frame.
    framed->setFrame(makeRect(0, 57, 390, 787));
    EXPECT_EQ(follower->frame(), makeRect(0, 0, 390, 787));
    EXPECT_EQ(fixed->frame(), makeRect(0, 0, 390, 844));

    auto constrained = addConstrained();
    auto inside = std::make_shared<View>(makeRect(0, 0, 100, 100));
    inside->setAutoresizingMask(AutoresizingMask::flexibleHeight);
    constrained->addSubview(inside);
    Constraint::activate({constrained->topAnchor().constraintEqualTo(root->topAnchor()),
                          constrained->leftAnchor().constraintEqualTo(root->leftAnchor()),
                          constrained->widthAnchor().constraintEqualToConstant(100),
                          constrained->heightAnchor().constraintEqualToConstant(300)});
    driver->layout();
    // The inside view's 100 points grow by the 300 of height its superview received from
    // constraints, giving 400.
    EXPECT_EQ(inside->frame(), makeRect(0, 0, 100, 400)) << "grew by the 300 it was given";
}

} // namespace
} // namespace ui::testing
