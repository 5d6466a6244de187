/*
 * Checks how labels draw, wrap, elide and measure text. It samples screenshots of white text on a
 * black root and compares a label's shown lines with a reference layout. inkIn finds where lit
 * pixels are, linesOfWholeText lays out a whole string with Qt to give the lines a label should
 * show, and repeated builds long texts. The last two tests use these on very long texts in several
 * label shapes. They check that the lines match the whole-text layout, and that the layout work
 * counted by detail::textLayoutWork is the same for 100,000 and 1,000,000 bytes of text.
 */
#include "platform/ui/Label.h"

#include "platform/ui/UiFixture.h"
#include "platform/ui/detail/FontFace.h"
#include "platform/ui/detail/TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>
#include <string>
#include <vector>

namespace ui::testing {
namespace {

// The first and last columns of a band of the window where anything brighter than black shows,
// and how many pixels do.
struct Ink {
    // Starts past any column, so the first lit pixel sets both ends; if no pixel is lit, left
    // stays above right.
    double left = 1e9;
    double right = -1;
    int pixels = 0;
};

Ink inkIn(const Screenshot& shot, Rect band) {
    Ink ink;
    // Samples pixel centres one point apart, starting half a point in from the band's edges.
    for (double y = band.minY() + 0.5; y < band.maxY(); y += 1) {
        for (double x = band.minX() + 0.5; x < band.maxX(); x += 1) {
            const Color color = shot.colorAt({x, y});
            // A channel sum above 0.6 counts as ink, which excludes the black background and the
            // faintest anti-aliased edges.
            if (color.red + color.green + color.blue > 0.6) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

// The lines that laying out all of the text at once gives, the label's rule: as many as the
// height holds (at most `maximumLines` unless 0), the last one shown elided when text is left.
std::vector<std::string> linesOfWholeText(const std::string& content, const Font& textFont,
                                          Size bounds, int maximumLines) {
    const QString text = QString::fromStdString(content);
    const QFont font = detail::qtFont(textFont);
    const QFontMetricsF metrics(font);
    // A single line is the whole text elided to the width, with no wrapping.
    if (maximumLines == 1)
        return {metrics.elidedText(text, Qt::ElideRight, bounds.width).toStdString()};
    // Counts the whole lines that fit the height, never fewer than one; for example, a height of
    // 50 with a line spacing of 24 gives floor(2.08) = 2.
    int fitting = std::max(1, static_cast<int>(std::floor(bounds.height / metrics.lineSpacing())));
    if (maximumLines > 0)
        fitting = std::min(fitting, maximumLines);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks at spaces, or inside a word that is wider than the line, as with a long run of W.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<QString> lines;
    // Lays out every line of the whole text, not only the lines that fit.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(bounds.width);
        lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    std::vector<std::string> shown;
    for (int i = 0; i < fitting && i < static_cast<int>(lines.size()); ++i) {
        // Spaces and newlines left at line breaks are dropped from the shown lines.
        QString line = lines[static_cast<std::size_t>(i)].trimmed();
        // On the last line that fits, when more lines follow, all the remaining text is collapsed
        // to single spaces and elided to the width.
        if (i + 1 == fitting && i + 1 < static_cast<int>(lines.size())) {
            QString rest;
            for (std::size_t j = static_cast<std::size_t>(i); j < lines.size(); ++j)
                rest += lines[j];
            line = metrics.elidedText(rest.simplified(), Qt::ElideRight, bounds.width);
        }
        shown.push_back(line.toStdString());
    }
    return shown;
}

// Appends whole copies until the text is at least `bytes` long, so it can run over by part of a
// copy but never splits a multibyte character.
std::string repeated(const std::string& part, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += part;
    return text;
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
        // The font is taken as present; Font::named is falsy for unknown names, as the font test
        // checks.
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
    // The 350-point label spans x 20 to 370 and is centred at 195, so these are the expected ink
    // edges for each alignment.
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
    // A pixel at the ink's left edge, on the band's middle row, is fully opaque.
    EXPECT_EQ(driver->screenshot().colorAt({ink.left, 120}).alpha, 1);
    EXPECT_EQ(inkIn(driver->screenshot(), makeRect(0, 0, 390, 100)).pixels, 0)
        << "centred in its height, nothing outside";
}

TEST_F(LabelTest, WrapsOntoTheLinesItsHeightHoldsAndEndsWhatIsLeftWithAnEllipsis) {
    const std::string question = "Do you want to cue pads without your phone?";
    auto label = place(makeRect(0, 100, 180, 100), question);
    // With the default line count only one line shows, and it ends in the ellipsis, which is three
    // bytes in UTF-8.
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
    // A limit of 3 caps the lines even where 500 points of height would hold more.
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
    // The regular face's ink count is the yardstick: thin must show under 70% of it and bold over
    // 120%.
    const int regularInk = inkIn(shot, regular->frame()).pixels;
    EXPECT_LT(inkIn(shot, thin->frame()).pixels, regularInk * 0.7);
    EXPECT_GT(inkIn(shot, bold->frame()).pixels, regularInk * 1.2);

    const Size before = regular->intrinsicContentSize();
    // Longer text widens the intrinsic size while its one-line height stays the same.
    regular->setText("Settings and more");
    EXPECT_GT(regular->intrinsicContentSize().width, before.width);
    EXPECT_EQ(regular->intrinsicContentSize().height, before.height);
}

// The bundle's fonts have no emoji: they come from the system's colour emoji font, where an
// unassigned code point shows an empty box.
TEST_F(LabelTest, EmojiShowInColour) {
    const auto colouredPixels = [&](const std::string& text) {
        auto label = place(makeRect(20, 100, 350, 60), text);
        const Screenshot shot = driver->screenshot();
        label->removeFromSuperview();
        int coloured = 0;
        for (double y = 100.5; y < 160; y += 1) {
            for (double x = 20.5; x < 370; x += 1) {
                const Color color = shot.colorAt({x, y});
                // Counts pixels whose channels differ by more than 0.25; white text on black has
                // none, so only colour glyphs count.
                const double spread = std::max({color.red, color.green, color.blue}) -
                                      std::min({color.red, color.green, color.blue});
                coloured += spread > 0.25 ? 1 : 0;
            }
        }
        return coloured;
    };
    EXPECT_GT(colouredPixels("Encore \U0001F3B8"), 60);
    // An unassigned code point draws an uncoloured box, so no pixel counts.
    EXPECT_EQ(colouredPixels("Encore \u0378"), 0);
}

// Labels as the setlist's title (three lines), a one-line label, one with a line limit wide
// enough that what shows is more than the text laid out first, and one as tall as the screen.
struct LabelShape {
    Size size;
    int lines;
    double fontSize;
};
// Each shape gives a frame size, a line limit (0 for none) and a font size in points.
constexpr LabelShape labelShapes[]{
    {{300, 142}, 3, 30}, {{390, 40}, 1, 20}, {{16000, 40}, 1, 20}, {{390, 2000}, 0, 20}};

TEST_F(LabelTest, ALongTextShowsTheLinesThatLayingOutAllOfItGives) {
    // Longer than a label lays out at first, with and without spaces, with line breaks, and in
    // characters of two and four bytes.
    const std::string texts[]{repeated("Amazing grace how sweet the sound ", 3000),
                              repeated("W", 3000), repeated("\u00e9", 3000),
                              repeated("Verse\n", 3000), repeated("\U0001F3B8", 3000)};
    // One label is reused; its font, line limit and frame are reset for each shape before every
    // text is set.
    auto label = place(makeRect(0, 0, 300, 142), "");
    for (const LabelShape& shape : labelShapes) {
        const Font font = *Font::named("ProximaNova-Regular", shape.fontSize);
        label->setFont(font);
        label->setNumberOfLines(shape.lines);
        label->setFrame({{0, 0}, shape.size});
        for (const std::string& text : texts) {
            SCOPED_TRACE(::testing::Message() << text.substr(0, 12) << " in " << shape.size.width
                                              << " x " << shape.size.height);
            label->setText(text);
            // The label's lines must equal those from laying out the whole text at once, even
            // where the label first lays out less.
            EXPECT_EQ(label->shownLines(), linesOfWholeText(text, font, shape.size, shape.lines));
        }
    }
}

// Laying out, measuring and drawing: what a setlist row does with its title.
TEST_F(LabelTest, TheWorkOfShowingAVeryLongTextDoesNotGrowWithItsLength) {
    const std::string parts[]{"W", "Amen ", "Amen\n"};
    auto label = place(makeRect(0, 100, 300, 142), "");
    for (const LabelShape& shape : labelShapes) {
        label->setFont(*Font::named("ProximaNova-Regular", shape.fontSize));
        label->setNumberOfLines(shape.lines);
        label->setFrame({{0, 100}, shape.size});
        for (const std::string& part : parts) {
            SCOPED_TRACE(::testing::Message() << "\"" << part << "\" in " << shape.size.width
                                              << " x " << shape.size.height);
            std::vector<detail::TextLayoutWork> work;
            for (const std::size_t length : {std::size_t{100'000}, std::size_t{1'000'000}}) {
                // The label is emptied and laid out before each measurement, so the counters
                // capture only the work for the new text.
                label->setText("");
                driver->layout();
                // The counters are read before and after one round of setting the text, measuring
                // and drawing.
                const detail::TextLayoutWork before = detail::textLayoutWork();
                label->setText(repeated(part, length));
                label->intrinsicContentSize();
                driver->screenshot();
                const detail::TextLayoutWork after = detail::textLayoutWork();
                work.push_back({after.characters - before.characters, after.lines - before.lines});
            }
            // Ten times the text must cost exactly the same, and stay under 40,000 characters and
            // 400 lines of layout work.
            EXPECT_EQ(work[1].characters, work[0].characters);
            EXPECT_EQ(work[1].lines, work[0].lines);
            EXPECT_LT(work[1].characters, 40'000);
            EXPECT_LT(work[1].lines, 400);
        }
    }
}

} // namespace
} // namespace ui::testing
