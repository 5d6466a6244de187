/*
 * Draws and edits a single line of text: typed text is appended at the end, and backspace removes
 * one UTF-8 character from the end. Every setter stores its value and asks the window to repaint,
 * while user edits go through edited, which also sends editingChanged. layOutLine computes one
 * Line from the current state, and both drawing and caretRect read it, so the caret an input
 * method is told about is the one drawn. Focus is kept by the window: becomeFirstResponder and
 * resignFirstResponder set it there, flip editing and tell the delegate.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Path.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/TextLayout.h"

#include <algorithm>

namespace ui {
namespace {

// Left inset of the text inside a rounded border; with no clear button, the same inset is kept on
// the right.
constexpr double roundedTextInset = 7;
constexpr double clearButtonSide = 19;
// Gap between the clear button and the right edge; the text area gives up twice this plus the
// button's side, 31 points in all.
constexpr double clearButtonMargin = 6;

// UTF-8 bytes after the first of a character's look like 10xxxxxx.
bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

TextField::TextField() = default;

TextField::~TextField() = default;

void TextField::setText(std::string text) {
    content = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholderText = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setPlaceholderAttributes(TextAttributes attributes) {
    placeholderLook = std::move(attributes);
    setNeedsDisplay();
}

void TextField::setFont(Font font) {
    textFont = std::move(font);
    // The font can change the field's intrinsic size, so layout runs again as well as drawing.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    colour = color;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    border = style;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode viewMode) {
    clearMode = viewMode;
    setNeedsDisplay();
}

void TextField::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment = alignment;
    setNeedsDisplay();
}

bool TextField::isFirstResponder() const {
    const Window* shownIn = window();
    return shownIn != nullptr && shownIn->firstResponder() == this;
}

bool TextField::becomeFirstResponder() {
    Window* shownIn = window();
    if (shownIn == nullptr)
        return false;
    // Already focused: returns without telling the delegate a second time.
    if (isFirstResponder())
        return true;
    // The other field resigns first, so its textFieldDidEndEditing comes before this field's
    // textFieldDidBeginEditing.
    if (auto* other = dynamic_cast<TextField*>(shownIn->firstResponder()))
        other->resignFirstResponder();
    // shared_from_this requires the field to be held by a shared_ptr.
    shownIn->setFirstResponder(shared_from_this());
    editing = true;
    setNeedsDisplay();
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldDidBeginEditing(*this);
    return true;
}

void TextField::resignFirstResponder() {
    // The editing flag keeps a second resign from telling the delegate again.
    if (!editing)
        return;
    editing = false;
    // Clears the window's responder only while it is still this field, leaving another view's
    // focus alone.
    if (isFirstResponder())
        window()->setFirstResponder(nullptr);
    setNeedsDisplay();
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldDidEndEditing(*this);
}

bool TextField::showsClearButton() const {
    // Every showing mode also needs non-empty text, since there is nothing to clear otherwise.
    switch (clearMode) {
    case TextFieldViewMode::never:
        return false;
    case TextFieldViewMode::whileEditing:
        return editing && !content.empty();
    case TextFieldViewMode::unlessEditing:
        return !editing && !content.empty();
    case TextFieldViewMode::always:
        return !content.empty();
    }
    return false;
}

Rect TextField::clearButtonFrame() const {
    // Right-aligned and vertically centred: bounds of 200 by 31 give a 19 by 19 frame at x 175, y
    // 6.
    return makeRect(bounds().width() - clearButtonMargin - clearButtonSide,
                    (bounds().height() - clearButtonSide) / 2, clearButtonSide, clearButtonSide);
}

void TextField::edited(std::string text) {
    content = std::move(text);
    setNeedsDisplay();
    // Unlike setText, a change made by the user is announced to the control's targets.
    sendActions(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text) {
    edited(content + text);
}

void TextField::deleteBackward() {
    if (content.empty())
        return;
    // One character, however many bytes it takes.
    std::string text = content;
    // Walks back from the last byte over continuation bytes to the character's first byte. For
    // "café", where é takes two bytes, end goes from 4 to 3 and erase leaves "caf".
    std::size_t end = text.size() - 1;
    while (end > 0 && continuesCharacter(text[end]))
        --end;
    text.erase(end);
    edited(std::move(text));
}

void TextField::insertReturn() {
    // The delegate's answer is not used.
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldShouldReturn(*this);
}

void TextField::touchesEnded(const Touch& touch) {
    // The position and the inside test are taken before the base class handles the touch.
    const Point location = touch.locationIn(*this);
    const bool inside = pointInside(location);
    Control::touchesEnded(touch);
    if (!inside)
        return;
    // A tap on the clear button empties the text without starting editing.
    if (showsClearButton() && clearButtonFrame().contains(location)) {
        edited("");
        return;
    }
    becomeFirstResponder();
}

struct TextField::Line {
    Rect textArea;
    const Font* font;
    double ascent;
    double top;
    double lineHeight;
    bool showsPlaceholder;
    std::string_view shown;
    double x;
    double textWidth;

    Rect caret() const {
        // The caret is kept at least one point inside the text area's right edge, so it is not
        // clipped away. While the placeholder shows, the caret sits at the left edge.
        const double caretX =
            std::min(textArea.maxX() - 1, showsPlaceholder ? textArea.minX() : x + textWidth);
        return makeRect(caretX, top, 2, lineHeight);
    }
};

TextField::Line TextField::layOutLine() const {
    Line line;
    const double left = border == TextBorderStyle::roundedRect ? roundedTextInset : 0;
    // With a rounded border and the clear button showing, a width of 200 gives left 7, right 31
    // and a text area 162 wide.
    const double right = showsClearButton() ? clearButtonMargin * 2 + clearButtonSide : left;
    line.textArea =
        makeRect(left, 0, std::max(0.0, bounds().width() - left - right), bounds().height());
    line.showsPlaceholder = content.empty();
    line.font = line.showsPlaceholder && placeholderLook.font ? &*placeholderLook.font : &textFont;
    const detail::FontMetrics metrics = detail::metricsOf(*line.font);
    line.ascent = metrics.ascent;
    line.lineHeight = metrics.height;
    // Centred by default: a bounds height of 31 and a line height of 20 give top 5.5.
    line.top = (bounds().height() - line.lineHeight) / 2;
    if (verticalAlignment == ContentVerticalAlignment::top)
        line.top = 0;
    if (verticalAlignment == ContentVerticalAlignment::bottom)
        line.top = bounds().height() - line.lineHeight;
    // While editing, a text longer than the field shows its end, where the caret is; otherwise its
    // start. Only that end is measured and drawn, however long the text.
    const bool showsEnd = editing && !line.showsPlaceholder;
    line.shown = showsEnd ? detail::trailingText(content, *line.font, line.textArea.width())
                          : detail::leadingText(line.showsPlaceholder ? placeholderText : content,
                                                *line.font, line.textArea.width());
    line.textWidth = detail::textWidth(line.shown, *line.font);
    line.x = line.textArea.minX();
    // Shown text wider than the area is right-aligned, so its end and the caret stay visible; its
    // start then falls left of the clip.
    if (showsEnd && line.textWidth > line.textArea.width())
        line.x = line.textArea.maxX() - line.textWidth;
    return line;
}

Rect TextField::caretRect() const {
    return layOutLine().caret();
}

void TextField::drawContent(GraphicsContext& context) const {
    if (border == TextBorderStyle::roundedRect) {
        // Half the 0.5-point stroke width, so the whole stroke lies inside the bounds.
        const double inset = 0.25;
        context.strokePath(Path::roundedRect(makeRect(inset, inset, bounds().width() - 2 * inset,
                                                      bounds().height() - 2 * inset),
                                             5),
                           palette::textFieldBorder, 0.5);
    }

    const Line line = layOutLine();
    context.save();
    // The clip keeps long text out of the clear button's space and the border inset.
    context.clip(line.textArea);
    context.drawText(line.shown, {line.x, line.top + line.ascent}, *line.font,
                     line.showsPlaceholder
                         ? placeholderLook.foregroundColor.value_or(palette::placeholderGray)
                         : colour);
    // The caret is drawn only while editing, in the tint colour inherited through the view tree.
    if (editing)
        context.fillRect(line.caret(), tintColor(), EdgeBlending::antialiased);
    context.restore();

    if (showsClearButton()) {
        const Rect button = clearButtonFrame();
        context.fillEllipse(button, palette::clearButtonFill);
        // For the 19-point button, the cross's ends sit about 6 points in from each side.
        const double inset = button.width() * 0.32;
        Path cross;
        cross.moveTo({button.minX() + inset, button.minY() + inset});
        cross.lineTo({button.maxX() - inset, button.maxY() - inset});
        cross.moveTo({button.maxX() - inset, button.minY() + inset});
        cross.lineTo({button.minX() + inset, button.maxY() - inset});
        context.strokePath(cross, Color::blackColor(), 1.6);
    }
}

} // namespace ui
