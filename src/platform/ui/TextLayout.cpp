#include "platform/ui/detail/TextLayout.h"

#include "platform/ui/detail/FontFace.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace ui::detail {
namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FontMetrics metricsOf(const Font& font) {
    const QFontMetricsF metrics(qtFont(font));
    return {metrics.ascent(), metrics.height(), metrics.lineSpacing()};
}

double textWidth(std::string_view text, const Font& font) {
    return QFontMetricsF(qtFont(font)).horizontalAdvance(toQString(text));
}

std::vector<TextLine> layOutLines(const std::string& content, const Font& textFont, Size bounds,
                                  int maximumLines) {
    const QString text = QString::fromStdString(content);
    const QFont font = qtFont(textFont);
    const QFontMetricsF metrics(font);
    std::vector<TextLine> result;
    if (text.isEmpty())
        return result;
    if (maximumLines == 1) {
        const QString shown = metrics.elidedText(text, Qt::ElideRight, bounds.width);
        return {{shown.toStdString(), metrics.horizontalAdvance(shown)}};
    }
    int fitting = std::max(1, static_cast<int>(std::floor(bounds.height / metrics.lineSpacing())));
    if (maximumLines > 0)
        fitting = std::min(fitting, maximumLines);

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
        result.push_back({piece.toStdString(), metrics.horizontalAdvance(piece)});
    }
    return result;
}

long wrappedLineCount(const std::string& text, const Font& font, double width) {
    const QFontMetricsF metrics(qtFont(font));
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap,
                                               QString::fromStdString(text));
    return std::lround(needed.height() / metrics.height());
}

} // namespace ui::detail
