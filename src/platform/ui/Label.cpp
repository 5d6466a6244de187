/*
 * Draws its text through detail::layOutLines for the current bounds and line count, and reports a
 * one-line measured size that is cached in measuredSize. setText and setFont both go through
 * changeText, which drops that cache and tells the layout only when the measurement really
 * changed. Colour, alignment and line count do not enter the one-line measurement, so their
 * setters only ask for a redraw.
 */
#include "platform/ui/Label.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/detail/TextLayout.h"

#include <cmath>

namespace ui {
namespace {

// Wider than any screen: a text at least this wide measures as this wide, which spares measuring
// all of a very long one for a width that could never show.
constexpr double widestMeasuredText = 8192;

} // namespace

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(std::string text) : Label() {
    content = std::move(text);
}

// `before` is taken before the change runs, so it may still fill the cache from the old text. That
// cache is then dropped, and the new measurement decides whether the layout is told; a change that
// keeps the size, such as a text of equal width, only redraws.
void Label::changeText(const std::function<void()>& change) {
    const Size before = intrinsicContentSize();
    change();
    measuredSize.reset();
    if (intrinsicContentSize() != before)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// A table's reload sets every row's texts again, mostly to what they were: that costs no measuring.
void Label::setText(std::string text) {
    if (text != content)
        changeText([&] { content = std::move(text); });
}

void Label::setFont(Font font) {
    if (font != textFont)
        changeText([&] { textFont = std::move(font); });
}

void Label::setTextColor(Color color) {
    colour = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment textAlignment) {
    alignment = textAlignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int numberOfLines) {
    // A negative count is clamped to 0, which wraps onto as many lines as the height holds.
    lines = std::max(0, numberOfLines);
    setNeedsDisplay();
}

Size Label::intrinsicContentSize() const {
    // An empty text measures as zero without asking the text layout and leaves the cache empty.
    if (content.empty())
        return {0, 0};
    if (!measuredSize) {
        measuredSize = Size{std::ceil(detail::textWidthUpTo(content, textFont, widestMeasuredText)),
                            std::ceil(detail::metricsOf(textFont).height)};
    }
    return *measuredSize;
}

std::vector<std::string> Label::shownLines() const {
    std::vector<std::string> shown;
    for (auto& line : detail::layOutLines(content, textFont, bounds().size, lines))
        shown.push_back(std::move(line.text));
    return shown;
}

bool Label::wrapsText() const {
    return lines != 1;
}

void Label::drawContent(GraphicsContext& context) const {
    const auto laidOut = detail::layOutLines(content, textFont, bounds().size, lines);
    // With no laid-out lines nothing is drawn and the font's metrics are not fetched.
    if (laidOut.empty())
        return;
    const detail::FontMetrics metrics = detail::metricsOf(textFont);
    const double blockHeight = static_cast<double>(laidOut.size()) * metrics.lineSpacing;
    // The lines are centred as one block. For example, with a height of 50 and two lines at
    // spacing 20, the block is 40 high and the first baseline is 5 + ascent.
    double baseline = (bounds().height() - blockHeight) / 2 + metrics.ascent;
    for (const auto& line : laidOut) {
        double x = 0;
        // natural and left both keep x at 0. A line wider than the bounds gets a negative x when
        // centred or right-aligned.
        if (alignment == TextAlignment::center)
            x = (bounds().width() - line.width) / 2;
        else if (alignment == TextAlignment::right)
            x = bounds().width() - line.width;
        context.drawText(line.text, {x, baseline}, textFont, colour);
        baseline += metrics.lineSpacing;
    }
}

} // namespace ui
