/*
 * Renders views on a black root into screenshots and samples colours at points. The tests check
 * cross-dissolve timing, image content modes, the size limit on pictures drawn in code, and
 * corners, borders and two-times screenshots. Dissolves run on the run loop's clock, so
 * driver->advance() sets how far each one has got. solidImage builds test pictures by encoding a
 * filled QImage as PNG and decoding it through Image::fromData.
 */
#include "platform/ui/GraphicsImageRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UiFixture.h"

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

namespace ui::testing {
namespace {

constexpr Color red{1, 0, 0, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color black{0, 0, 0, 1};

class DrawingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        root->setBackgroundColor(Color::blackColor());
    }
    // Takes a fresh screenshot on every call, so each sample shows the current state.
    Color colorAt(Point point) { return driver->screenshot().colorAt(point); }
};

TEST_F(DrawingTest, ADissolveMixesTheOldAndNewLooksOnTheRunLoopClock) {
    auto panel = std::make_shared<View>(makeRect(0, 100, 100, 100));
    panel->setBackgroundColor(red);
    root->addSubview(panel);
    driver->layout();
    const Point inside{50, 150};

    // The closure's change applies at once; only what is drawn lags behind, starting from the old
    // red.
    auto dissolve = View::transition(*panel, 1.0, AnimationOption::transitionCrossDissolve,
                                     [&] { panel->setBackgroundColor(blue); });
    EXPECT_EQ(panel->backgroundColor(), blue) << "the change itself is made at once";
    expectColorNear(colorAt(inside), red);
    driver->advance(0.25);
    // A linear mix would give a blue of 0.25 a quarter of the way in, so a value below 0.2 means
    // the curve starts slowly.
    EXPECT_LT(colorAt(inside).blue, 0.2) << "eases in";
    driver->advance(0.25);
    // Halfway through the 1-second dissolve, red and blue are mixed half and half.
    expectColorNear(colorAt(inside), {0.5, 0, 0.5, 1});
    EXPECT_FALSE(dissolve->isFinished());
    driver->advance(0.5);
    EXPECT_TRUE(dissolve->isFinished());
    expectColorNear(colorAt(inside), blue);
}

TEST_F(DrawingTest, ADissolveStartedDuringAnotherStartsFromWhatIsShown) {
    auto panel = std::make_shared<View>(makeRect(0, 100, 100, 100));
    panel->setBackgroundColor(red);
    root->addSubview(panel);
    driver->layout();
    const Point inside{50, 150};

    auto first = View::transition(*panel, 1.0, AnimationOption::transitionCrossDissolve,
                                  [&] { panel->setBackgroundColor(blue); });
    driver->advance(0.5);
    // This one starts at the first one's halfway point, so it fades toward green from the half
    // red, half blue now on screen.
    auto second = View::transition(*panel, 1.0, AnimationOption::transitionCrossDissolve,
                                   [&] { panel->setBackgroundColor(green); });
    expectColorNear(colorAt(inside), {0.5, 0, 0.5, 1});
    driver->advance(0.5);
    EXPECT_TRUE(first->isFinished());
    EXPECT_FALSE(second->isFinished());
    // Halfway through the second dissolve, the colour is midway between (0.5, 0, 0.5) and green
    // (0, 1, 0), which gives (0.25, 0.5, 0.25), even though the first dissolve has already
    // finished.
    expectColorNear(colorAt(inside), {0.25, 0.5, 0.25, 1});
    driver->advance(0.5);
    expectColorNear(colorAt(inside), green);
}

// Encodes a filled ARGB picture as PNG in memory and decodes it again, so the image takes the same
// data path as loaded files; the result is empty if decoding fails.
std::optional<Image> solidImage(int width, int height, Qt::GlobalColor color) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return Image::fromData(std::vector<std::uint8_t>(png.begin(), png.end()));
}

struct ContentModeCase {
    std::string name;
    ContentMode mode;
    bool clips;
    std::vector<std::pair<Point, Color>> expected;
};

TEST_F(DrawingTest, ContentModesFitFillOrStretchTheImage) {
    // A 200 x 50 red picture in a 100 x 100 view at (100, 100).
    const std::vector<ContentModeCase> cases{
        {"scale to fill",
         ContentMode::scaleToFill,
         false,
         {{{105, 105}, red}, {{195, 195}, red}, {{205, 150}, black}}},
        {"aspect fit",
         ContentMode::scaleAspectFit,
         false,
         {{{150, 110}, black}, {{105, 140}, red}, {{150, 170}, black}}},
        {"aspect fill",
         ContentMode::scaleAspectFill,
         false,
         {{{105, 105}, red}, {{150, 195}, red}, {{330, 150}, red}, {{360, 150}, black}}},
        {"aspect fill, clipped",
         ContentMode::scaleAspectFill,
         true,
         {{{105, 105}, red}, {{230, 150}, black}}},
    };
    // Scale to fill stretches the picture over 100–200 both ways. Aspect fit scales it by 0.5 to
    // 100 × 25, centred at y 137.5–162.5. Aspect fill scales it by 2 to 400 × 100, centred at x
    // −50 to 350, which shows past the view unless clipped to 100–200.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto view = std::make_shared<ImageView>(solidImage(200, 50, Qt::red));
        ASSERT_TRUE(view->image());
        EXPECT_EQ(view->intrinsicContentSize(), (Size{200, 50})) << "PNG data is one pixel a point";
        view->setFrame(makeRect(100, 100, 100, 100));
        view->setContentMode(testCase.mode);
        view->setClipsToBounds(testCase.clips);
        root->addSubview(view);
        const Screenshot shot = driver->screenshot();
        for (const auto& [point, color] : testCase.expected) {
            SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
            expectColorNear(shot.colorAt(point), color);
        }
        // Removed so that the next case's screenshot shows only its own view.
        view->removeFromSuperview();
    }
}

// A picture made in code that would be larger than any the app decodes gets fewer pixels a point
// instead: it keeps its size in points and draws.
TEST_F(DrawingTest, APictureMadeInCodeStaysWithinTheBoundOfDecodedPictures) {
    const struct {
        Size points;
        double scale;
    } cases[] = {
        {{100, 50}, 3},    // as asked: 300 x 150
        {{20000, 10}, 1},  // one side over
        {{10, 30000}, 2},  // the other
        {{6000, 6000}, 1}, // both sides within, their product over
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.points.width) + " x " +
                     std::to_string(testCase.points.height));
        // Fills the whole point size with solid red; the checks then look at the pixel count the
        // renderer settled on.
        const Image image = GraphicsImageRenderer(testCase.points, testCase.scale)
                                .image([&](ImageRendererContext& context) {
                                    context.fill({{0, 0}, testCase.points}, red);
                                });
        const int width = image.pixels().width();
        const int height = image.pixels().height();
        EXPECT_TRUE(core::Image::withinBound(width, height)) << width << " x " << height;
        EXPECT_LE(image.scale(), testCase.scale);
        // The size in points may differ from the request by up to one pixel, which is 1 / scale
        // points, because pixel counts are whole numbers.
        EXPECT_NEAR(image.size().width, testCase.points.width, 1 / image.scale());
        EXPECT_NEAR(image.size().height, testCase.points.height, 1 / image.scale());
        // Only the first case fits within the bound, so only it must keep the requested scale of
        // 3.
        if (&testCase == &cases[0]) {
            EXPECT_EQ(image.scale(), 3);
        }
        // Only pictures under a million pixels are also drawn and sampled.
        if (width * height < 1'000'000) {
            auto view = std::make_shared<ImageView>(image);
            view->setFrame(makeRect(0, 100, 100, 100));
            root->addSubview(view);
            expectColorNear(colorAt({50, 150}), red);
            view->removeFromSuperview();
        }
    }
}

TEST_F(DrawingTest, CornersBordersAndScreenshotsAtTwoPixelsAPoint) {
    auto card = std::make_shared<View>(makeRect(100, 100, 100, 100));
    card->setBackgroundColor(red);
    card->layer().setCornerRadius(30);
    card->layer().setBorderWidth(4);
    card->layer().setBorderColor(blue);
    root->addSubview(card);
    // At scale 2 the screenshot is 390 × 2 by 844 × 2 pixels, while the points passed to colorAt
    // stay in points.
    const Screenshot shot = driver->screenshot(2);
    EXPECT_EQ(shot.sizeInPixels(), (Size{780, 1688}));
    // (101, 101) lies inside the card's frame but outside its 30-point rounded corner, so the
    // black root shows; (150, 101) falls within the 4-point border along the top edge.
    expectColorNear(shot.colorAt({101, 101}), black);
    expectColorNear(shot.colorAt({150, 101}), blue);
    expectColorNear(shot.colorAt({150, 150}), red);
}

} // namespace
} // namespace ui::testing
