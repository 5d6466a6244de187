#include "platform/ui/Label.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/detail/FontFace.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace ui {
namespace {

struct LaidOutLine {
    QString text;
    double width = 0;
};

// Breaks the text into the lines that fit `bounds`: as many as the height holds (at least one),
// at most `maximum` unless that is 0; the last one shown is elided when text is left over.
std::vector<LaidOutLine> layOut(const QString& text, const QFont& font, Size bounds, int maximum) {
    const QFontMetricsF metrics(font);
    std::vector<LaidOutLine> result;
    if (text.isEmpty())
        return result;
    if (maximum == 1) {
        const QString shown = metrics.elidedText(text, Qt::ElideRight, bounds.width);
        return {{shown, metrics.horizontalAdvance(shown)}};
    }
    int fitting = std::max(1, static_cast<int>(std::floor(bounds.height / metrics.lineSpacing())));
    if (maximum > 0)
        fitting = std::min(fitting, maximum);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> spans;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(bounds.width);
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (std::size_t i = 0; i < spans.size() && static_cast<int>(i) < fitting; ++i) {
        const bool last = static_cast<int>(i) + 1 == fitting && i + 1 < spans.size();
        QString piece = last ? text.mid(spans[i].first) : text.mid(spans[i].first, spans[i].second);
        piece = last ? metrics.elidedText(piece.simplified(), Qt::ElideRight, bounds.width)
                     : piece.trimmed();
        result.push_back({piece, metrics.horizontalAdvance(piece)});
    }
    return result;
}

QColor toQColor(Color color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

} // namespace

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(std::string text) : Label() {
    content = std::move(text);
}

void Label::changeText(const std::function<void()>& change) {
    const Size before = intrinsicContentSize();
    change();
    if (intrinsicContentSize() != before)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    changeText([&] { content = std::move(text); });
}

void Label::setFont(Font font) {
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
    lines = std::max(0, numberOfLines);
    setNeedsDisplay();
}

Size Label::intrinsicContentSize() const {
    if (content.empty())
        return {0, 0};
    const QFontMetricsF metrics(detail::qtFont(textFont));
    return {std::ceil(metrics.horizontalAdvance(QString::fromStdString(content))),
            std::ceil(metrics.height())};
}

std::vector<std::string> Label::shownLines() const {
    std::vector<std::string> shown;
    for (const auto& line :
         layOut(QString::fromStdString(content), detail::qtFont(textFont), bounds().size, lines))
        shown.push_back(line.text.toStdString());
    return shown;
}

void Label::drawContent(GraphicsContext& context) const {
    const QFont font = detail::qtFont(textFont);
    const auto laidOut = layOut(QString::fromStdString(content), font, bounds().size, lines);
    if (laidOut.empty())
        return;
    const QFontMetricsF metrics(font);
    const double blockHeight = static_cast<double>(laidOut.size()) * metrics.lineSpacing();
    double baseline = (bounds().height() - blockHeight) / 2 + metrics.ascent();
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(toQColor(colour));
    for (const auto& line : laidOut) {
        double x = 0;
        if (alignment == TextAlignment::center)
            x = (bounds().width() - line.width) / 2;
        else if (alignment == TextAlignment::right)
            x = bounds().width() - line.width;
        painter.drawText(QPointF(x, baseline), line.text);
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

} // namespace ui
