/*
 * Draws the white line pictures and the add marble for the app's screens, each on a transparent
 * square of its own. Tab icons are stroked on a 75-pixel square with one shared pen and a helper
 * per tab. drawCross and drawCheck are given on a 60-unit grid that drawOnActionGrid doubles to
 * 120 pixels. The plus and trash are drawn directly at 60 pixels, and every line picture uses the
 * round caps and joins from linePen.
 */
#include "IconPainter.h"

#include "Looks.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace imagegen {

namespace {

// Side of the plus and trash pictures, and the unit grid of the sheet pictures.
constexpr int actionIconSize = 60;
// The sheets' close and save pictures are shown 40 points wide (the new-song sheet stretches its
// buttons' pictures to that, the slot sheet shows its X at its own size): drawn at that size, at
// 3 pixels a point, they look alike in both sheets and stay sharp.
constexpr int sheetIconSize = 120;
// Tab icons are 75 px square and stroked 4.5 px wide.
constexpr int tabIconSize = 75;
constexpr double tabLineWidth = 4.5;

// Premultiplied ARGB filled with transparent, so everything that is not stroked stays see-through.
QImage transparentSquare(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Round caps and joins soften line ends and corners. With these caps a single point, as in
// drawSetlistIcon, shows as a dot of the pen's width.
QPen linePen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawLiveIcon(QPainter& painter) {
    // Level bars: something is sounding now.
    const std::array<double, 5> heights{24, 44, 60, 38, 18};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Five bars 12 px apart, from x 13.5 to 61.5, each centred on y 37.5, the middle of the
        // tab square.
        const double x = 13.5 + 12.0 * static_cast<double>(i);
        painter.drawLine(QPointF(x, 37.5 - heights[i] / 2), QPointF(x, 37.5 + heights[i] / 2));
    }
}

void drawSetlistIcon(QPainter& painter) {
    for (int row = 0; row < 3; ++row) {
        // Rows at y 19.5, 37.5 and 55.5, each a dot at x 13 followed by a line from 26 to 63.
        const double y = 19.5 + 18.0 * row;
        painter.drawPoint(QPointF(13, y));
        painter.drawLine(QPointF(26, y), QPointF(63, y));
    }
}

void drawPatchesIcon(QPainter& painter) {
    // Three stacked packs seen from the side.
    for (int layer = 2; layer >= 0; --layer) {
        const double y = 20.0 + 13.0 * layer;
        QPainterPath diamond(QPointF(37.5, y - 11));
        diamond.lineTo(64, y);
        diamond.lineTo(37.5, y + 11);
        diamond.lineTo(11, y);
        diamond.closeSubpath();
        if (layer == 0) {
            painter.drawPath(diamond);
        } else {
            QPainterPath edge(QPointF(11, y));
            edge.lineTo(37.5, y + 11);
            edge.lineTo(64, y);
            painter.drawPath(edge);
        }
    }
}

void drawSettingsIcon(QPainter& painter) {
    // Three sliders with their knobs at different places.
    const std::array<double, 3> knobs{25, 50, 33};
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        const double y = 19.5 + 18.0 * static_cast<double>(i);
        // The track stops 7 px either side of the knob's centre, so the 6.5 px circle sits in the
        // gap instead of crossing the line.
        painter.drawLine(QPointF(10, y), QPointF(knobs[i] - 7, y));
        painter.drawLine(QPointF(knobs[i] + 7, y), QPointF(65, y));
        painter.drawEllipse(QPointF(knobs[i], y), 6.5, 6.5);
    }
}

// The strokes are given on the 60-pixel grid of the other action pictures.
void drawOnActionGrid(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales by 120 / 60 = 2, so the 5-unit pen strokes 10 px and the grid point (16, 16) lands at
    // (32, 32).
    painter.scale(static_cast<double>(sheetIconSize) / actionIconSize,
                  static_cast<double>(sheetIconSize) / actionIconSize);
    painter.setPen(linePen(Qt::white, 5));
}

} // namespace

QImage drawCross() {
    QImage image = transparentSquare(sheetIconSize);
    QPainter painter(&image);
    drawOnActionGrid(painter);
    // The two strokes run corner to corner between 16 and 44, crossing at the grid's centre (30,
    // 30).
    painter.drawLine(QPointF(16, 16), QPointF(44, 44));
    painter.drawLine(QPointF(44, 16), QPointF(16, 44));
    return image;
}

QImage drawCheck() {
    QImage image = transparentSquare(sheetIconSize);
    QPainter painter(&image);
    drawOnActionGrid(painter);
    // A short stroke down to (25, 42), then a long one up to (46, 19).
    const std::array<QPointF, 3> stroke{QPointF(14, 31), QPointF(25, 42), QPointF(46, 19)};
    painter.drawPolyline(stroke.data(), static_cast<int>(stroke.size()));
    return image;
}

QImage drawPlus(const QColor& colour) {
    QImage image = transparentSquare(actionIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The caller picks the colour. The two 36 px arms cross at the centre (30, 30).
    painter.setPen(linePen(colour, 6));
    painter.drawLine(QPointF(30, 12), QPointF(30, 48));
    painter.drawLine(QPointF(12, 30), QPointF(48, 30));
    return image;
}

QImage drawTrash() {
    QImage image = transparentSquare(actionIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(linePen(Qt::white, 4));
    painter.setBrush(Qt::NoBrush);
    // The lid line comes first, then three strokes above it form the handle.
    painter.drawLine(QPointF(12, 17), QPointF(48, 17));
    painter.drawLine(QPointF(24, 17), QPointF(25, 11));
    painter.drawLine(QPointF(25, 11), QPointF(35, 11));
    painter.drawLine(QPointF(35, 11), QPointF(36, 17));
    // The body is open at the top and tapers from 28 px wide under the lid to 22 px at the bottom.
    QPainterPath body(QPointF(16, 17));
    body.lineTo(19, 49);
    body.lineTo(41, 49);
    body.lineTo(44, 17);
    painter.drawPath(body);
    // Three thinner ribs inside the body.
    painter.setPen(linePen(Qt::white, 3));
    for (const double x : {25.0, 30.0, 35.0})
        painter.drawLine(QPointF(x, 24), QPointF(x, 42));
    return image;
}

QImage drawTabIcon(TabIcon icon) {
    QImage image = transparentSquare(tabIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(linePen(Qt::white, tabLineWidth));
    painter.setBrush(Qt::NoBrush);
    // There is no default branch, so a value outside these four leaves the square empty and
    // transparent.
    switch (icon) {
    case TabIcon::Live:
        drawLiveIcon(painter);
        break;
    case TabIcon::Setlist:
        drawSetlistIcon(painter);
        break;
    case TabIcon::Patches:
        drawPatchesIcon(painter);
        break;
    case TabIcon::Settings:
        drawSettingsIcon(painter);
        break;
    }
    return image;
}

// A 240 px square holding a circle of radius 96, which leaves a 24 px margin, with a plus of 36 px
// arms in a 9 px pen.
QImage drawAddMarble() {
    constexpr int size = 240;
    constexpr double radius = 96;
    const QPointF centre(size / 2.0, size / 2.0);
    QImage image = transparentSquare(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient is centred 30 px left of and 36 px above the middle, with radius 134.4, so the
    // lit side is the top left.
    QRadialGradient fill(centre + QPointF(-30, -36), radius * 1.4);
    fill.setColorAt(0, theme::surface.lighter(130));
    fill.setColorAt(1, theme::surface.darker(140));
    painter.setBrush(fill);
    painter.setPen(QPen(theme::outline.lighter(130), 3));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(linePen(theme::mutedText, 9));
    painter.drawLine(centre - QPointF(0, 36), centre + QPointF(0, 36));
    painter.drawLine(centre - QPointF(36, 0), centre + QPointF(36, 0));
    return image;
}

} // namespace imagegen
