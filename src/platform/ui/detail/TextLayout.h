#pragma once

// Internal to the UI layer: measuring text and breaking it into lines.
//
// A text may be far longer than anything a view shows (a pasted title of a million characters):
// only the part that can show is handed to Qt, a prefix that grows until what is shown no longer
// depends on the rest, so the work follows the view's size rather than the text's length.

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui::detail {

// In points.
struct FontMetrics {
    double ascent = 0;
    // From the top of the tallest glyph to the bottom of the lowest.
    double height = 0;
    // From one line's baseline to the next.
    double lineSpacing = 0;
};

FontMetrics metricsOf(const Font& font);
// The whole text's width on one line.
double textWidth(std::string_view text, const Font& font);
// The text's width on one line, or `limit` where it is at least that wide.
double textWidthUpTo(std::string_view text, const Font& font, double limit);

// The start of the text that is at least `width` wide on one line (all of it where it is
// narrower), and its end likewise: what a one-line view of that width can show of either end.
std::string_view leadingText(std::string_view text, const Font& font, double width);
std::string_view trailingText(std::string_view text, const Font& font, double width);

struct TextLine {
    std::string text;
    double width = 0;
};

// Breaks the text into the lines that fit `bounds`: as many as the height holds (at least one),
// at most `maximumLines` unless that is 0; the last one shown is elided when text is left over.
std::vector<TextLine> layOutLines(const std::string& text, const Font& font, Size bounds,
                                  int maximumLines);

// How many lines the text takes wrapped at word boundaries into `width`.
long wrappedLineCount(const std::string& text, const Font& font, double width);

// What the functions above have handed to Qt since the program started: characters measured or
// laid out, and lines laid out. Tests read it to see that the work stays bounded.
struct TextLayoutWork {
    long characters = 0;
    long lines = 0;
};
TextLayoutWork textLayoutWork();

} // namespace ui::detail
