#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class TextAlignment {
    // Left for the app's left-to-right texts.
    natural,
    left,
    center,
    right
};

// Shows a text in one font and colour, centred vertically in its bounds. With one line
// (numberOfLines 1, the default) a text too wide is cut at its end with an ellipsis; with
// numberOfLines 0 it wraps at word boundaries onto as many lines as the bounds' height holds,
// with N onto at most N, and the last line shown ends with an ellipsis if text is left over.
// Its intrinsic content size is the text's size on one line, its width at most 8192 points. It
// takes no touches.
// Main thread only.
class Label : public View {
public:
    Label();
    explicit Label(std::string text);

    const std::string& text() const { return content; }
    void setText(std::string text);
    const Font& font() const { return textFont; }
    void setFont(Font font);
    Color textColor() const { return colour; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment; }
    void setTextAlignment(TextAlignment textAlignment);
    int numberOfLines() const { return lines; }
    void setNumberOfLines(int numberOfLines);

    Size intrinsicContentSize() const override;
    // With any number of lines other than 1.
    bool wrapsText() const override;

    // The lines the text is drawn on in the current bounds, for tests.
    std::vector<std::string> shownLines() const;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    void changeText(const std::function<void()>& change);

    std::string content;
    Font textFont = Font::systemFont(17);
    Color colour = Color::blackColor();
    TextAlignment alignment = TextAlignment::natural;
    int lines = 1;
    // Measured once for each text and font: the layout pass asks for it on every pass.
    mutable std::optional<Size> measuredSize;
};

} // namespace ui
