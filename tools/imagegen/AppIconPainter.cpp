#include "AppIconPainter.h"

#include "Looks.h"
#include "MarblePainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace imagegen {

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

QImage drawAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 256-unit square whatever the size; the small sizes leave a margin that is at least
    // one pixel, so the rounded corners do not touch the edge.
    const double scale = size / 256.0;
    painter.scale(scale, scale);
    const double margin = size < 32 ? 0.5 / scale : 12;
    const QRectF square(margin, margin, 256 - 2 * margin, 256 - 2 * margin);

    QPainterPath ground;
    ground.addRoundedRect(square, 48, 48);
    QLinearGradient shade(square.topLeft(), square.bottomRight());
    shade.setColorAt(0, QColor(0x1C, 0x14, 0x2C));
    shade.setColorAt(1, theme::background);
    painter.fillPath(ground, shade);
    const PatchLook& look = patchLooks().front();
    QColor glowColour = look.accent;
    glowColour.setAlpha(110);
    QRadialGradient glow(QPointF(128, 128), 120);
    glow.setColorAt(0, glowColour);
    glowColour.setAlpha(0);
    glow.setColorAt(1, glowColour);
    painter.fillPath(ground, glow);

    const QPointF centre(128, 128);
    // The ring's thin lines would only blur at the smallest sizes: the marble alone fills more.
    const double radius = size < 32 ? 92 : 76;
    if (size >= 32)
        paintSelectionRing(painter, centre, radius, look);
    paintMarble(painter, centre, radius, look);
    return image;
}

} // namespace imagegen
