#include "platform/ui/TextField.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/FontFace.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace ui {
namespace {

constexpr double roundedTextInset = 7;
constexpr double clearButtonSide = 19;
constexpr double clearButtonMargin = 6;
constexpr Color placeholderGrey{0.78, 0.78, 0.8, 1};

QColor toQColor(Color color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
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
    if (isFirstResponder())
        return true;
    if (auto* other = dynamic_cast<TextField*>(shownIn->firstResponder()))
        other->resignFirstResponder();
    shownIn->setFirstResponder(shared_from_this());
    editing = true;
    setNeedsDisplay();
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldDidBeginEditing(*this);
    return true;
}

void TextField::resignFirstResponder() {
    if (!editing)
        return;
    editing = false;
    if (isFirstResponder())
        window()->setFirstResponder(nullptr);
    setNeedsDisplay();
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldDidEndEditing(*this);
}

bool TextField::showsClearButton() const {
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
    return makeRect(bounds().width() - clearButtonMargin - clearButtonSide,
                    (bounds().height() - clearButtonSide) / 2, clearButtonSide, clearButtonSide);
}

void TextField::edited(std::string text) {
    content = std::move(text);
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text) {
    edited(content + text);
}

void TextField::deleteBackward() {
    QString text = QString::fromStdString(content);
    if (text.isEmpty())
        return;
    // One character, which may be a pair of UTF-16 units.
    text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    edited(text.toStdString());
}

void TextField::insertReturn() {
    if (fieldDelegate != nullptr)
        fieldDelegate->textFieldShouldReturn(*this);
}

void TextField::touchesEnded(const Touch& touch) {
    const Point location = touch.locationIn(*this);
    const bool inside = pointInside(location);
    Control::touchesEnded(touch);
    if (!inside)
        return;
    if (showsClearButton() && clearButtonFrame().contains(location)) {
        edited("");
        return;
    }
    becomeFirstResponder();
}

void TextField::drawContent(GraphicsContext& context) const {
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, bounds().width(), bounds().height());
    if (border == TextBorderStyle::roundedRect) {
        painter.setPen(QPen(QColor::fromRgbF(0.8F, 0.8F, 0.8F), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(whole.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
    }

    const double left = border == TextBorderStyle::roundedRect ? roundedTextInset : 0;
    const double right = showsClearButton() ? clearButtonMargin * 2 + clearButtonSide : left;
    const QRectF textArea(left, 0, std::max(0.0, bounds().width() - left - right),
                          bounds().height());
    const bool showsPlaceholder = content.empty();
    const QFont font =
        detail::qtFont(showsPlaceholder ? placeholderLook.font.value_or(textFont) : textFont);
    const QFontMetricsF metrics(font);
    const QString shown = QString::fromStdString(showsPlaceholder ? placeholderText : content);
    const double lineHeight = metrics.height();
    double top = (bounds().height() - lineHeight) / 2;
    if (verticalAlignment == ContentVerticalAlignment::top)
        top = 0;
    if (verticalAlignment == ContentVerticalAlignment::bottom)
        top = bounds().height() - lineHeight;
    const double textWidth = metrics.horizontalAdvance(shown);
    // While editing, a text longer than the field shows its end, where the caret is.
    double x = textArea.left();
    if (editing && !showsPlaceholder && textWidth > textArea.width())
        x = textArea.right() - textWidth;

    painter.setClipRect(textArea);
    painter.setFont(font);
    painter.setPen(toQColor(
        showsPlaceholder ? placeholderLook.foregroundColor.value_or(placeholderGrey) : colour));
    painter.drawText(QPointF(x, top + metrics.ascent()), shown);
    if (editing) {
        const double caretX =
            std::min(textArea.right() - 1, showsPlaceholder ? textArea.left() : x + textWidth);
        painter.fillRect(QRectF(caretX, top, 2, lineHeight), toQColor(tintColor()));
    }
    painter.setClipping(false);

    if (showsClearButton()) {
        const Rect button = clearButtonFrame();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.7F, 0.7F, 0.72F));
        painter.drawEllipse(QRectF(button.minX(), button.minY(), button.width(), button.height()));
        painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double inset = button.width() * 0.32;
        painter.drawLine(QPointF(button.minX() + inset, button.minY() + inset),
                         QPointF(button.maxX() - inset, button.maxY() - inset));
        painter.drawLine(QPointF(button.maxX() - inset, button.minY() + inset),
                         QPointF(button.minX() + inset, button.maxY() - inset));
    }
    painter.restore();
}

} // namespace ui
