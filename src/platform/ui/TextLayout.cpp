#include "platform/ui/detail/TextLayout.h"

#include "platform/ui/detail/FontFace.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>
#include <optional>
#include <utility>

namespace ui::detail {
namespace {

TextLayoutWork work;

// In UTF-8 bytes. The first piece holds any ordinary title whole, so such a text is laid out once
// and exactly as a whole; a piece grows no further than the longest, which only a text of
// invisible characters (zero-width spaces, piled-up accents) reaches while still fitting the view.
constexpr std::size_t firstPieceLength = 256;
constexpr std::size_t longestPieceLength = std::size_t{1} << 15;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// UTF-8 bytes after the first of a character's look like 10xxxxxx.
bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

enum class End { leading, trailing };

// The text at one end, cut between characters. Whole where it holds all of the text, or as much
// as a piece ever grows to: what lies beyond that is treated as not there.
struct Piece {
    std::string_view text;
    bool whole;
};

Piece pieceOf(std::string_view text, End end, std::size_t length) {
    if (length >= text.size())
        return {text, true};
    std::size_t cut = end == End::leading ? length : text.size() - length;
    if (end == End::leading) {
        while (cut > 0 && continuesCharacter(text[cut]))
            --cut;
    } else {
        while (cut < text.size() && continuesCharacter(text[cut]))
            ++cut;
    }
    const std::string_view piece = end == End::leading ? text.substr(0, cut) : text.substr(cut);
    return {piece, length >= longestPieceLength};
}

// Gives `attempt` ever longer pieces of the text until it can tell its result from one; it must
// where the piece is whole.
template <class Result, class Attempt>
Result onGrowingPieces(std::string_view text, End end, Attempt attempt) {
    for (std::size_t length = firstPieceLength;; length *= 2) {
        if (std::optional<Result> result = attempt(pieceOf(text, end, length)))
            return std::move(*result);
    }
}

double measured(const QFontMetricsF& metrics, const QString& text) {
    work.characters += text.size();
    return metrics.horizontalAdvance(text);
}

QString elided(const QFontMetricsF& metrics, const QString& text, double width) {
    work.characters += text.size();
    return metrics.elidedText(text, Qt::ElideRight, width);
}

TextLine lineOf(const QFontMetricsF& metrics, const QString& shown) {
    return {shown.toStdString(), measured(metrics, shown)};
}

std::string_view textAtEnd(std::string_view text, const Font& font, double width, End end) {
    const QFontMetricsF metrics(qtFont(font));
    return onGrowingPieces<std::string_view>(
        text, end, [&](Piece piece) -> std::optional<std::string_view> {
            if (piece.whole || measured(metrics, toQString(piece.text)) >= width)
                return piece.text;
            return std::nullopt;
        });
}

// The first `fitting` lines of the text wrapped into `width`, the last one elided where text is
// left over. Empty where the text goes on past this piece and the piece cannot tell them.
std::optional<std::vector<TextLine>> wrappedLines(Piece piece, const QFont& font, double width,
                                                  std::size_t fitting) {
    const QString text = toQString(piece.text);
    const QFontMetricsF metrics(font);
    // The line after the last one shown tells whether text is left over. Found in the piece, it
    // also shows that the lines before it broke where they would in the whole text: a word cut
    // short by the piece's end fits no better than the whole word.
    const std::size_t wanted = fitting + 1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    work.characters += text.size();
    layout.beginLayout();
    std::vector<std::pair<int, int>> spans;
    while (spans.size() < wanted) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    work.lines += static_cast<long>(spans.size());
    if (!piece.whole && spans.size() < wanted)
        return std::nullopt;

    std::vector<TextLine> result;
    for (std::size_t i = 0; i < spans.size() && i < fitting; ++i) {
        if (i + 1 < fitting || i + 1 == spans.size()) {
            result.push_back(lineOf(metrics, text.mid(spans[i].first, spans[i].second).trimmed()));
            continue;
        }
        const QString rest = text.mid(spans[i].first).simplified();
        const QString shown = elided(metrics, rest, width);
        // All of the rest fits the line: more of the text may too.
        if (!piece.whole && shown == rest)
            return std::nullopt;
        result.push_back(lineOf(metrics, shown));
    }
    return result;
}

} // namespace

FontMetrics metricsOf(const Font& font) {
    const QFontMetricsF metrics(qtFont(font));
    return {metrics.ascent(), metrics.height(), metrics.lineSpacing()};
}

double textWidth(std::string_view text, const Font& font) {
    return measured(QFontMetricsF(qtFont(font)), toQString(text));
}

double textWidthUpTo(std::string_view text, const Font& font, double limit) {
    const QFontMetricsF metrics(qtFont(font));
    return onGrowingPieces<double>(text, End::leading, [&](Piece piece) -> std::optional<double> {
        const double width = measured(metrics, toQString(piece.text));
        if (width >= limit)
            return limit;
        if (piece.whole)
            return width;
        return std::nullopt;
    });
}

std::string_view leadingText(std::string_view text, const Font& font, double width) {
    return textAtEnd(text, font, width, End::leading);
}

std::string_view trailingText(std::string_view text, const Font& font, double width) {
    return textAtEnd(text, font, width, End::trailing);
}

std::vector<TextLine> layOutLines(const std::string& content, const Font& textFont, Size bounds,
                                  int maximumLines) {
    if (content.empty())
        return {};
    const QFont font = qtFont(textFont);
    const QFontMetricsF metrics(font);
    if (maximumLines == 1) {
        return onGrowingPieces<std::vector<TextLine>>(
            content, End::leading, [&](Piece piece) -> std::optional<std::vector<TextLine>> {
                const QString text = toQString(piece.text);
                const QString shown = elided(metrics, text, bounds.width);
                // All of the piece fits: more of the text may too.
                if (!piece.whole && shown == text)
                    return std::nullopt;
                return std::vector{lineOf(metrics, shown)};
            });
    }
    int fitting = std::max(1, static_cast<int>(std::floor(bounds.height / metrics.lineSpacing())));
    if (maximumLines > 0)
        fitting = std::min(fitting, maximumLines);
    return onGrowingPieces<std::vector<TextLine>>(content, End::leading, [&](Piece piece) {
        return wrappedLines(piece, font, bounds.width, static_cast<std::size_t>(fitting));
    });
}

long wrappedLineCount(const std::string& text, const Font& font, double width) {
    const QFontMetricsF metrics(qtFont(font));
    const QString wrapped = QString::fromStdString(text);
    work.characters += wrapped.size();
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, wrapped);
    return std::lround(needed.height() / metrics.height());
}

TextLayoutWork textLayoutWork() {
    return work;
}

} // namespace ui::detail
