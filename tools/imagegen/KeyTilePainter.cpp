/*
 * Renders one key-grid tile as a transparent ARGB image. drawKeyTile clears the image, paints
 * either the lit or the unlit body, then draws the key name centred on top. Every outline, fill
 * and glow comes from tileShape, so they all share the same margin and corner radius. The text
 * font comes from Typeface::font, so Typeface::load must have run first.
 */
#include "KeyTilePainter.h"

#include "Looks.h"
#include "Typeface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace imagegen {

namespace {

constexpr double margin = 14;
constexpr double cornerRadius = 44;

// A positive inset shrinks the rectangle and the corner radius together, so inner outlines stay
// concentric with the outer one. A negative inset grows them, and at -margin the shape reaches the
// image edge. Example: inset 1 gives bounds 15..333 with corner radius 43.
QPainterPath tileShape(double inset) {
    QPainterPath shape;
    const QRectF bounds =
        QRectF(QPointF(0, 0), keyTileSize)
            .adjusted(margin + inset, margin + inset, -margin - inset, -margin - inset);
    shape.addRoundedRect(bounds, cornerRadius - inset, cornerRadius - inset);
    return shape;
}

void paintUnlit(QPainter& painter) {
    QLinearGradient fill(0, 0, 0, keyTileSize.height());
    fill.setColorAt(0, theme::surface.lighter(112));
    fill.setColorAt(1, theme::surface.darker(115));
    painter.fillPath(tileShape(0), fill);
    // The stroke follows the shape inset by 1 px, so the 2 px pen lies inside the filled edge
    // instead of straddling it.
    painter.strokePath(tileShape(1), QPen(theme::outline, 2));
}

void paintLit(QPainter& painter) {
    // A glow spilling into the margin, then the bright face with a sheen across its top half.
    for (int step = 0; step < 7; ++step) {
        QColor glow = theme::accentCool;
        glow.setAlpha(14 + 4 * step);
        // Step 0 uses inset -14, the full image, at alpha 14. Each later step shrinks the shape by
        // 2 px and adds 4 to the alpha, ending at inset -2 with alpha 38. The layers stack, so the
        // glow grows denser towards the face.
        painter.fillPath(tileShape(-margin + 2.0 * step), glow);
    }
    QLinearGradient fill(0, 0, keyTileSize.width(), keyTileSize.height());
    fill.setColorAt(0, theme::accentCool);
    fill.setColorAt(1, theme::accentWarm.darker(125));
    painter.fillPath(tileShape(0), fill);
    QRadialGradient sheen(keyTileSize.width() * 0.3, keyTileSize.height() * 0.2,
                          keyTileSize.width() * 0.75);
    sheen.setColorAt(0, QColor(255, 255, 255, 80));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(tileShape(0), sheen);
    painter.strokePath(tileShape(1), QPen(QColor(255, 255, 255, 200), 2));
}

} // namespace

QImage drawKeyTile(const QString& keyName, KeyState state) {
    QImage image(keyTileSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (state == KeyState::On)
        paintLit(painter);
    else
        paintUnlit(painter);

    painter.setFont(Typeface::font(FontFace::Bold, 132));
    const QRectF textBox = QRectF(QPointF(0, 0), keyTileSize);
    if (state == KeyState::On) {
        // A dark translucent copy, 4 px lower, gives a drop shadow. It must be drawn before the
        // white text so that it sits underneath.
        painter.setPen(QColor(20, 14, 60, 90));
        painter.drawText(textBox.translated(0, 4), Qt::AlignCenter, keyName);
        painter.setPen(Qt::white);
    } else {
        painter.setPen(theme::mutedText);
    }
    painter.drawText(textBox, Qt::AlignCenter, keyName);
    return image;
}

} // namespace imagegen
