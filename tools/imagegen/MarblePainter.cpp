/*
 * Paints a patch's glass marble into a QPainter supplied by the caller. paintMarble clips to the
 * sphere, fills a diagonal body gradient and hands off to one of five pattern painters chosen by
 * look.pattern. It then lays on shading, a screen-blended caustic and a gloss ellipse with a hot
 * spot, and finally draws a dark rim with clipping off. Each call creates a Random seeded from
 * look.seed and passes it by reference into the pattern painter, so the count and order of draws
 * there fix the picture. Painter state is saved and restored around the whole call.
 */
#include "MarblePainter.h"

#include "Random.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

namespace imagegen {

namespace {

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Soft strokes stand in for a blur, which QPainter does not have: wide faint passes under a
// narrow strong one.
void strokeSoftly(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) {
    // Each pair is a width factor and an alpha factor applied to the given colour: 2.4 times the
    // width at 18% alpha, then 1.6 times at 35%, then the plain width at full alpha, drawn last on
    // top. Example: alpha 150 and width 10 give strokes of 24 px at alpha 27, 16 px at 52 and 10
    // px at 150.
    const std::array<std::pair<double, double>, 3> passes{{{2.4, 0.18}, {1.6, 0.35}, {1.0, 1.0}}};
    for (const auto& [widthFactor, alphaFactor] : passes) {
        QPen pen(withAlpha(colour, static_cast<int>(colour.alpha() * alphaFactor)),
                 width * widthFactor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
}

// The point is uniform in a square of side 2·radius around centre, not in a disc. Points near the
// corners fall outside the sphere and are hidden by paintMarble's clip.
QPointF pointIn(Random& random, QPointF centre, double radius) {
    return {centre.x() + random.between(-radius, radius),
            centre.y() + random.between(-radius, radius)};
}

// Ribbons across the sphere, twisted around its centre like glass stirred while molten.
void paintSwirl(QPainter& painter, QPointF centre, double radius, const PatchLook& look,
                Random& random) {
    // The rotation in radians applied at the very centre; it falls off with distance below.
    const double twist = random.between(1.8, 2.6);
    const double reach = radius * 1.4;
    for (int ribbon = 0; ribbon < 7; ++ribbon) {
        // Base offsets start at -0.95·radius and step by 0.32·radius, so the seven ribbons span
        // -0.95 to 0.97·radius, each moved by up to 0.08·radius.
        const double offset = radius * (-0.95 + 0.32 * ribbon + random.between(-0.08, 0.08));
        const double amplitude = radius * random.between(0.05, 0.15);
        const double phase = random.between(0, 6.28);
        QPainterPath path;
        for (int step = 0; step <= 60; ++step) {
            // x runs from -reach to +reach in 60 steps. Because reach is larger than radius, the
            // ribbon ends lie outside the clip.
            const double x = -reach + step * 2 * reach / 60;
            const double y = offset + amplitude * std::sin(3 * x / radius + phase);
            const double distance = std::hypot(x, y);
            // The angle falls from twist at the centre to zero at distance reach, and the power of
            // 1.5 gathers the twist near the middle. Example: twist 2 at half of reach gives
            // 2·0.5^1.5, about 0.71 rad.
            const double angle = twist * std::pow(std::max(0.0, 1 - distance / reach), 1.5);
            const QPointF point(centre.x() + x * std::cos(angle) - y * std::sin(angle),
                                centre.y() + x * std::sin(angle) + y * std::cos(angle));
            if (step == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        // Even ribbons are accent with a random alpha and odd ones are deep at a fixed alpha, so
        // light and dark ribbons alternate.
        const QColor colour =
            ribbon % 2 == 0 ? withAlpha(look.accent, static_cast<int>(random.between(110, 180)))
                            : withAlpha(look.deep, 130);
        strokeSoftly(painter, path, colour, radius * random.between(0.05, 0.14));
    }
}

void paintBands(QPainter& painter, QPointF centre, double radius, const PatchLook& look,
                Random& random) {
    // save and restore keep the translate and rotate local to the bands.
    painter.save();
    painter.translate(centre);
    painter.rotate(random.between(-35, 35));
    // The frequency is in radians per pixel and is divided by radius, so the waviness scales with
    // the marble's size.
    const double frequency = random.between(2.0, 3.5) / radius;
    const int bandCount = 7;
    for (int band = 0; band < bandCount; ++band) {
        // Band tops are spread evenly over 2.6·radius starting at -1.3·radius, so the rotated
        // bands still cover the whole clipped disc.
        const double top = -radius * 1.3 + band * radius * 2.6 / bandCount;
        const double thickness = radius * random.between(0.06, 0.22);
        const double phase = random.between(0, 6.28);
        const double amplitude = radius * random.between(0.06, 0.16);
        const double left = -radius * 1.3;
        QPainterPath path(QPointF(left, top + amplitude * std::sin(frequency * left + phase)));
        for (int step = 1; step <= 60; ++step) {
            const double x = left + step * radius * 2.6 / 60;
            path.lineTo(x, top + amplitude * std::sin(frequency * x + phase));
        }
        // The path walks back along the lower edge, offset by thickness and with the phase shifted
        // by 0.5. This closes each band into one filled shape whose width varies along x.
        for (int step = 60; step >= 0; --step) {
            const double x = left + step * radius * 2.6 / 60;
            path.lineTo(x, top + thickness + amplitude * std::sin(frequency * x + phase + 0.5));
        }
        path.closeSubpath();
        const QColor colour =
            band % 2 == 0 ? withAlpha(look.accent, 150) : withAlpha(look.deep, 170);
        painter.fillPath(path, colour);
    }
    painter.restore();
}

void paintNebula(QPainter& painter, QPointF centre, double radius, const PatchLook& look,
                 Random& random) {
    for (int i = 0; i < 4; ++i) {
        const QPointF at = pointIn(random, centre, radius * 0.8);
        const double size = radius * random.between(0.4, 0.8);
        QRadialGradient cloud(at, size);
        cloud.setColorAt(0, withAlpha(look.deep, 200));
        cloud.setColorAt(1, withAlpha(look.deep, 0));
        painter.fillRect(QRectF(at.x() - size, at.y() - size, size * 2, size * 2), cloud);
    }
    // Screen blending only lightens, so the glows and stars brighten the dark clouds instead of
    // covering them.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int i = 0; i < 7; ++i) {
        const QPointF at = pointIn(random, centre, radius * 0.8);
        const double size = radius * random.between(0.25, 0.7);
        QRadialGradient glow(at, size);
        const QColor colour = i % 2 == 0 ? look.accent : look.base.lighter(130);
        glow.setColorAt(0, withAlpha(colour, static_cast<int>(random.between(90, 170))));
        glow.setColorAt(1, withAlpha(colour, 0));
        painter.fillRect(QRectF(at.x() - size, at.y() - size, size * 2, size * 2), glow);
    }
    // The star sizes are absolute pixels, 0.6 to 2.2, and are not scaled by radius.
    for (int i = 0; i < 40; ++i) {
        const QPointF at = pointIn(random, centre, radius);
        const double size = random.between(0.6, 2.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::white, static_cast<int>(random.between(60, 220))));
        painter.drawEllipse(at, size, size);
    }
    // Normal blending is restored before returning, because paintMarble's shading that follows
    // draws with the painter's current mode.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void paintSpeckle(QPainter& painter, QPointF centre, double radius, const PatchLook& look,
                  Random& random) {
    for (int i = 0; i < 3; ++i) {
        const QPointF at = pointIn(random, centre, radius * 0.7);
        QRadialGradient cloud(at, radius * 0.6);
        cloud.setColorAt(0, withAlpha(look.deep, 170));
        cloud.setColorAt(1, withAlpha(look.deep, 0));
        // Each cloud fills the whole marble bounds rather than only its own square, so its
        // gradient is evaluated across the full sphere.
        painter.fillRect(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2),
                         cloud);
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const QPointF at = pointIn(random, centre, radius);
        const double size = radius * random.between(0.008, 0.06);
        // Every fourth speck (i = 0, 4, 8 and so on) is deep and the rest are accent, which makes
        // 35 dark and 105 light specks.
        painter.setBrush(withAlpha(i % 4 == 0 ? look.deep : look.accent,
                                   static_cast<int>(random.between(80, 230))));
        painter.drawEllipse(at, size, size);
    }
}

void paintAgate(QPainter& painter, QPointF centre, double radius, const PatchLook& look,
                Random& random) {
    // The ring centre is moved off the sphere centre by up to 0.35·radius, which makes the rings
    // eccentric.
    const QPointF core = pointIn(random, centre, radius * 0.35);
    painter.setBrush(Qt::NoBrush);
    double ringRadius = radius * 1.6;
    // The loop ends on size, not on count. Each pass removes 0.1 to 0.2·radius from a start of
    // 1.6·radius until 0.05·radius or less remains, which gives 8 to 16 rings. ring only selects
    // the colour parity.
    for (int ring = 0; ringRadius > radius * 0.05; ++ring) {
        const double width = radius * random.between(0.02, 0.09);
        const QColor colour =
            ring % 2 == 0 ? withAlpha(look.accent, 160) : withAlpha(look.deep, 200);
        QPainterPath path;
        // Axes of 1.15 and 0.85 times ringRadius flatten each ring into a horizontal ellipse.
        path.addEllipse(core, ringRadius * 1.15, ringRadius * 0.85);
        strokeSoftly(painter, path, colour, width);
        ringRadius -= radius * random.between(0.1, 0.2);
    }
}

} // namespace

void paintMarble(QPainter& painter, QPointF centre, double radius, const PatchLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sphere;
    sphere.addEllipse(centre, radius, radius);
    painter.setClipPath(sphere);
    const QRectF bounds(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);

    QLinearGradient body(bounds.topLeft(), bounds.bottomRight());
    body.setColorAt(0, look.base.lighter(115));
    body.setColorAt(0.6, look.base);
    body.setColorAt(1, look.deep);
    painter.fillRect(bounds, body);

    // A fresh generator per call keeps the pattern the same no matter what was painted before.
    Random random(look.seed);
    switch (look.pattern) {
    case MarblePattern::Swirl:
        paintSwirl(painter, centre, radius, look, random);
        break;
    case MarblePattern::Bands:
        paintBands(painter, centre, radius, look, random);
        break;
    case MarblePattern::Nebula:
        paintNebula(painter, centre, radius, look, random);
        break;
    case MarblePattern::Speckle:
        paintSpeckle(painter, centre, radius, look, random);
        break;
    case MarblePattern::Agate:
        paintAgate(painter, centre, radius, look, random);
        break;
    }

    // Shading of a sphere lit from the upper left: darker towards the far rim.
    QRadialGradient shade(centre + QPointF(-0.3 * radius, -0.35 * radius), radius * 1.45);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.5, QColor(0, 0, 0, 30));
    shade.setColorAt(0.85, QColor(0, 0, 0, 150));
    shade.setColorAt(1, QColor(0, 0, 0, 220));
    painter.fillRect(bounds, shade);

    // Light that passes through the glass and gathers at the lower rim.
    QRadialGradient caustic(centre + QPointF(0.15 * radius, 0.75 * radius), radius * 0.6);
    caustic.setColorAt(0, withAlpha(look.accent, 110));
    caustic.setColorAt(1, withAlpha(look.accent, 0));
    // Screen blending, so the caustic only lightens the glass beneath it.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.fillRect(bounds, caustic);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The glossy reflection of a window: a soft ellipse and a small hot spot.
    painter.save();
    // A nested save keeps this translate and rotate to the reflection alone.
    painter.translate(centre + QPointF(-0.32 * radius, -0.45 * radius));
    painter.rotate(-30);
    // The ellipse is centred on the moved origin, radius wide and 0.54·radius tall, and tilted by
    // -30 degrees.
    const QRectF reflection(-0.5 * radius, -0.27 * radius, radius, 0.54 * radius);
    QLinearGradient gloss(reflection.topLeft(), reflection.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(reflection);
    painter.restore();
    QRadialGradient hotSpot(centre + QPointF(-0.42 * radius, -0.5 * radius), radius * 0.14);
    hotSpot.setColorAt(0, QColor(255, 255, 255, 230));
    hotSpot.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(bounds, hotSpot);

    // Clipping is turned off so that the rim stroke, 0.02·radius wide and straddling the sphere's
    // edge, is not cut in half.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 0, 120), radius * 0.02));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// Draws four accent rings at 1.12·radius, from the widest and faintest to the narrowest and
// strongest, so together they build a halo. A thin near-white ring goes on top. Example: at radius
// 100 the halo pens are 16, 11, 7.5 and 5 px wide, and the white ring is 3 px.
void paintSelectionRing(QPainter& painter, QPointF centre, double radius, const PatchLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double ringRadius = radius * 1.12;
    const std::array<std::pair<double, int>, 4> halo{
        {{0.16, 40}, {0.11, 70}, {0.075, 110}, {0.05, 170}}};
    for (const auto& [width, alpha] : halo) {
        painter.setPen(QPen(withAlpha(look.accent, alpha), radius * width));
        painter.drawEllipse(centre, ringRadius, ringRadius);
    }
    painter.setPen(QPen(QColor(255, 255, 255, 245), radius * 0.03));
    painter.drawEllipse(centre, ringRadius, ringRadius);
    painter.restore();
}

} // namespace imagegen
