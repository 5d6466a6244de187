#pragma once

// Internal to the UI layer: measuring text and breaking it into lines.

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
double textWidth(std::string_view text, const Font& font);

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

} // namespace ui::detail
