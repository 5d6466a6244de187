/*
 * Checks WindowScale, which fits the 390 x 763 point window into a desktop area of pixels at the
 * largest scale that fits, centres it, and maps between points and pixels both ways. A second test
 * checks the whole-pixel window size chosen for an area; ScaledWindow then resizes a real window
 * and checks that clicks and drawing land on the same points.
 */
#include "platform/ui/detail/WindowScale.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Touch.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace ui::testing {
namespace {

constexpr Size desktopPoints{390, 763};

TEST(WindowScale, ShowsThePointsAsLargeAsFitCentredAndMapsPixelsBackExactly) {
    struct Case {
        Size area;
        double scale;
        Point origin;
    };
    const std::vector<Case> cases{
        {{393, 768}, 768.0 / 763, {0.2225, 0}},   // 1366 x 768: the height decides
        {{276, 540}, 276.0 / 390, {0, 0.0154}},   // 1920 x 1080 at twice the pixels
        {{700, 500}, 500.0 / 763, {222.215, 0}},  // wider: dark strips left and right
        {{390, 1000}, 1, {0, 118.5}},             // taller: strips above and below
        {{1000, 1000}, 1000.0 / 763, {244.43, 0}} // larger than the points
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.area.width);
        // For 700 x 500 the scale is min(700 / 390, 500 / 763) = 500 / 763; the content is 390 x
        // 500 / 763 ≈ 255.57 pixels wide, so it starts (700 - 255.57) / 2 ≈ 222.215 pixels in.
        const WindowScale mapping(desktopPoints, testCase.area);
        EXPECT_NEAR(mapping.pixelsPerPoint(), testCase.scale, 1e-12);
        EXPECT_NEAR(mapping.contentOrigin().x, testCase.origin.x, 1e-3);
        EXPECT_NEAR(mapping.contentOrigin().y, testCase.origin.y, 1e-3);
        for (const Point point : {Point{0, 0}, Point{390, 763}, Point{0.1, 762.9},
                                  Point{195.3333, 381.6667}, Point{17.25, 500.5}}) {
            // Mapping to pixels and back must return each point, the corners and fractional points
            // alike, to within 1e-9.
            const Point there = mapping.pointAt(mapping.pixelAt(point));
            EXPECT_NEAR(there.x, point.x, 1e-9);
            EXPECT_NEAR(there.y, point.y, 1e-9);
        }
    }
}

TEST(WindowScale, TheFittingSizeKeepsTheAspectInWholePixelsWithinTheArea) {
    struct Case {
        Size available;
        Size fitting;
    };
    const std::vector<Case> cases{
        {{1366, 768}, {393, 768}},   {{960, 540}, {276, 540}},  {{1920, 1080}, {552, 1080}},
        {{1366, 700.5}, {358, 700}}, {{300, 2000}, {300, 587}},
    };
    for (const Case& testCase : cases) {
        // Heights are whole pixels no taller than the area, and the width rounds the aspect: 700.5
        // high gives 700, and 390 x 700 / 763 ≈ 357.8 gives 358; 300 wide gives 763 x 300 / 390 ≈
        // 586.9, so 587.
        EXPECT_EQ(WindowScale::fittingSize(desktopPoints, testCase.available), testCase.fitting)
            << testCase.available.width << " x " << testCase.available.height;
    }
}

// Records where touches reach it, in window points.
class TouchTarget : public View {
public:
    using View::View;
    void touchesBegan(const Touch& touch) override { touches.push_back(touch.locationInWindow()); }
    std::vector<Point> touches;
};

// The desktop's window, 390 x 763 points with no unsafe edges, resized to other pixel sizes.
class ScaledWindow : public ::testing::Test {
protected:
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        TestDriver::useScreen(desktopPoints, {});
        driver = std::make_unique<TestDriver>(controller);
        controller->view()->addSubview(target);
        target->setBackgroundColor(Color{1, 0, 0, 1});
    }

    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::unique_ptr<TestDriver> driver;
    // Two points square near the bottom right corner: at these scales, under two pixels.
    std::shared_ptr<TouchTarget> target =
        std::make_shared<TouchTarget>(makeRect(300.5, 700.25, 2, 2));
};

TEST_F(ScaledWindow, ClicksReachThePointTheyAreOnAndPaintGoesWhereClicksLand) {
    for (const Size pixels : {Size{393, 768}, Size{276, 540}, Size{700, 500}, Size{1000, 1000}}) {
        SCOPED_TRACE(pixels.width);
        driver->resizeWindow(pixels);
        target->touches.clear();
        const Point inside{301.75, 701.5};
        driver->tap(inside);
        // The target ends at x = 302.5, so a tap at 302.6 misses it by a tenth of a point and must
        // not be recorded.
        driver->tap({302.6, 701.5});
        ASSERT_EQ(target->touches.size(), 1u) << "the click beside it missed it";
        // The recorded location matches the tapped window point to 1e-9 at every scale, so pixel
        // rounding does not shift touches.
        EXPECT_NEAR(target->touches[0].x, inside.x, 1e-9);
        EXPECT_NEAR(target->touches[0].y, inside.y, 1e-9);

        const Screenshot shown = driver->desktopWindowPicture();
        EXPECT_EQ(shown.sizeInPixels(), pixels);
        const Point centre = driver->pixelAt(target->frame().center());
        // The centre is checked loosely, within 0.3; two points past the target's right edge the
        // picture must be black.
        expectColorNear(shown.colorAt(centre), Color{1, 0, 0, 1}, 0.3);
        const Point beside = driver->pixelAt({target->frame().maxX() + 2, target->frame().midY()});
        expectColorNear(shown.colorAt(beside), Color::blackColor(), 0.05);
    }
}

} // namespace
} // namespace ui::testing
