#include "platform/ui/Label.h"

#include "platform/ui/UiFixture.h"

#include <string>
#include <vector>

namespace ui::testing {
namespace {

// The first and last columns of a band of the window where anything brighter than black shows,
// and how many pixels do.
struct Ink {
    double left = 1e9;
    double right = -1;
    int pixels = 0;
};

Ink inkIn(const Screenshot& shot, Rect band) {
    Ink ink;
    for (double y = band.minY() + 0.5; y < band.maxY(); y += 1) {
        for (double x = band.minX() + 0.5; x < band.maxX(); x += 1) {
            const Color color = shot.colorAt({x, y});
            if (color.red + color.green + color.blue > 0.6) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

class LabelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        root->setBackgroundColor(Color::blackColor());
    }
    std::shared_ptr<Label> place(Rect frame, const std::string& text) {
        auto label = std::make_shared<Label>(text);
        label->setFrame(frame);
        label->setTextColor(Color::whiteColor());
        label->setFont(*Font::named("ProximaNova-Regular", 20));
        root->addSubview(label);
        return label;
    }
};

TEST_F(LabelTest, DrawsItsTextInItsColourWhereItsAlignmentPutsIt) {
    struct Case {
        TextAlignment alignment;
        double left;
        double right;
    };
    auto label = place(makeRect(20, 100, 350, 40), "Crossfade");
    const double width = label->intrinsicContentSize().width;
    ASSERT_GT(width, 60);
    for (const Case& c :
         std::vector<Case>{{TextAlignment::left, 20, 20 + width},
                           {TextAlignment::center, 195 - width / 2, 195 + width / 2},
                           {TextAlignment::right, 370 - width, 370}}) {
        label->setTextAlignment(c.alignment);
        const Ink ink = inkIn(driver->screenshot(), makeRect(0, 100, 390, 40));
        EXPECT_NEAR(ink.left, c.left, 3) << static_cast<int>(c.alignment);
        EXPECT_NEAR(ink.right, c.right, 3) << static_cast<int>(c.alignment);
    }
    const Ink ink = inkIn(driver->screenshot(), makeRect(0, 100, 390, 40));
    EXPECT_EQ(driver->screenshot().colorAt({ink.left, 120}).alpha, 1);
    EXPECT_EQ(inkIn(driver->screenshot(), makeRect(0, 0, 390, 100)).pixels, 0)
        << "centred in its height, nothing outside";
}

TEST_F(LabelTest, WrapsOntoTheLinesItsHeightHoldsAndEndsWhatIsLeftWithAnEllipsis) {
    const std::string question = "Do you want to cue pads without your phone?";
    auto label = place(makeRect(0, 100, 180, 100), question);
    EXPECT_EQ(label->shownLines().size(), 1u);
    EXPECT_EQ(label->shownLines().back().substr(label->shownLines().back().size() - 3), "\u2026");

    label->setNumberOfLines(0);
    const auto lines = label->shownLines();
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const auto& line : lines)
        joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, question);

    label->setFrame(makeRect(0, 100, 60, 50));
    EXPECT_EQ(label->shownLines().size(), 2u) << "two lines of 20-point text fit 50 points";
    EXPECT_EQ(label->shownLines().back().substr(label->shownLines().back().size() - 3), "\u2026");
    label->setNumberOfLines(3);
    label->setFrame(makeRect(0, 100, 60, 500));
    EXPECT_EQ(label->shownLines().size(), 3u);
}

TEST_F(LabelTest, FontsComeByBundleNameAndTheThinFaceIsThin) {
    EXPECT_FALSE(Font::named("Helvetica-Nonexistent", 20));
    auto regular = place(makeRect(0, 100, 390, 60), "Settings");
    auto thin = place(makeRect(0, 200, 390, 60), "Settings");
    regular->setFont(*Font::named("ProximaNova-Regular", 40));
    thin->setFont(*Font::named("ProximaNovaA-Thin", 40));
    auto bold = place(makeRect(0, 300, 390, 60), "Settings");
    bold->setFont(Font::boldSystemFont(40));
    const Screenshot shot = driver->screenshot();
    const int regularInk = inkIn(shot, regular->frame()).pixels;
    EXPECT_LT(inkIn(shot, thin->frame()).pixels, regularInk * 0.7);
    EXPECT_GT(inkIn(shot, bold->frame()).pixels, regularInk * 1.2);

    const Size before = regular->intrinsicContentSize();
    regular->setText("Settings and more");
    EXPECT_GT(regular->intrinsicContentSize().width, before.width);
    EXPECT_EQ(regular->intrinsicContentSize().height, before.height);
}

} // namespace
} // namespace ui::testing
