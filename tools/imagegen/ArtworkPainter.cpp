/*
 * Paints the two sound-pack covers and the promo banner. Each drawing function layers its picture
 * back to front on one QPainter: gradients and glows first, then shapes and grain, then text, so
 * later layers cover earlier ones. The covers share the 600-pixel square, the speckles of
 * paintGrain and the title of paintCoverTitle. Their varying shapes come from fixed seeds and
 * formulas rather than from input.
 */
#include "ArtworkPainter.h"

#include "Looks.h"
#include "MarblePainter.h"
#include "Random.h"
#include "Typeface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace imagegen {

namespace {

// Side of each square cover in pixels. The title, sun and dune positions are measured from it.
constexpr int coverSize = 600;

// Takes the colour by value and returns the changed copy.
QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The pack's name along the lower left, with a small spaced label above it.
void paintCoverTitle(QPainter& painter, const QString& name) {
    QFont label = Typeface::font(FontFace::Regular, 22);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(label);
    painter.setPen(QColor(255, 255, 255, 190));
    // The label's baseline is 482 px and the name's is 558 px, so the two sit in the lower left.
    painter.drawText(QPointF(44, coverSize - 118), "SOUND PACK");
    painter.setFont(Typeface::font(FontFace::Bold, 78));
    // A shadow: the same name 3 px lower in translucent black, drawn before the white text so the
    // white covers it.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QPointF(42, coverSize - 42 + 3), name);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(42, coverSize - 42), name);
}

// A closed shape that runs from the bottom left along a ridge sampled every 5 px (121 points for x
// from 0 to 600) and back along the bottom edge. The powered sine term lies in 0 to 1 and the
// second term adds at most ±0.25. So the crest rises at most 1.25 × height above the baseline and
// can dip 0.25 × height below it.
QPainterPath duneRidge(double baseline, double height, double phase, double frequency) {
    QPainterPath path(QPointF(0, coverSize));
    for (int x = 0; x <= coverSize; x += 5) {
        const double t = x * frequency + phase;
        // A sharp crest on one side and a long slope on the other, as wind shapes dunes.
        const double ridge = std::pow(0.5 + 0.5 * std::sin(t), 2.2) + 0.25 * std::sin(2.3 * t);
        path.lineTo(x, baseline - height * ridge);
    }
    path.lineTo(coverSize, coverSize);
    path.closeSubpath();
    return path;
}

// Each dot draws its alpha, size and position from random in that order, so reordering these calls
// changes every dot for the same seed. Dots are white, with alpha from 5 to maxAlpha and radius
// from 0.5 to 1.6 px.
void paintGrain(QPainter& painter, std::uint64_t seed, int count, int maxAlpha) {
    Random random(seed);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(random.between(5, maxAlpha))));
        const double size = random.between(0.5, 1.6);
        painter.drawEllipse(QPointF(random.between(0, coverSize), random.between(0, coverSize)),
                            size, size);
    }
}

} // namespace

QImage drawVeraduneCover() {
    QImage image(coverSize, coverSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The sky gradient ends at 420 px. Below that the last colour continues, and the dunes cover
    // it.
    QLinearGradient sky(0, 0, 0, coverSize * 0.7);
    sky.setColorAt(0, QColor(0x1E, 0x0E, 0x26));
    sky.setColorAt(0.6, QColor(0x6A, 0x24, 0x3A));
    sky.setColorAt(1, QColor(0xE0, 0x89, 0x4A));
    painter.fillRect(image.rect(), sky);
    // The grain goes on before the sun, so the glow and the disc paint over it.
    paintGrain(painter, 3, 90, 120);

    // The sun sits at (396, 252). Its glow reaches 190 px and its disc is 52 px in radius.
    const QPointF sun(coverSize * 0.66, coverSize * 0.42);
    QRadialGradient sunGlow(sun, 190);
    sunGlow.setColorAt(0, QColor(255, 210, 140, 200));
    sunGlow.setColorAt(0.3, QColor(255, 160, 90, 80));
    sunGlow.setColorAt(1, QColor(255, 120, 60, 0));
    painter.fillRect(image.rect(), sunGlow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE2, 0xB0));
    painter.drawEllipse(sun, 52, 52);

    const std::array<QColor, 4> sand{QColor(0xB5, 0x56, 0x2E), QColor(0x8A, 0x37, 0x22),
                                     QColor(0x5A, 0x1E, 0x1A), QColor(0x2C, 0x0E, 0x10)};
    for (std::size_t layer = 0; layer < sand.size(); ++layer) {
        const double depth = static_cast<double>(layer);
        // Layer 0 is the farthest: baseline 360, height 70, phase 0.4, frequency 0.011. Layer 3 is
        // the nearest: baseline 540, height 145, phase 4.3, frequency 0.0065. They are painted in
        // this order, so each nearer, darker layer covers the ones behind it.
        const double baseline = coverSize * (0.6 + 0.1 * depth);
        // Each layer shades from 120 px above its baseline, lightened at the top, to the bottom
        // edge, darkened.
        QLinearGradient shade(0, baseline - 120, 0, coverSize);
        shade.setColorAt(0, sand[layer].lighter(125));
        shade.setColorAt(1, sand[layer].darker(160));
        painter.fillPath(
            duneRidge(baseline, 70 + 25 * depth, 1.3 * depth + 0.4, 0.011 - 0.0015 * depth), shade);
    }
    paintCoverTitle(painter, "Veradune");
    return image;
}

QImage drawQuensilCover() {
    QImage image(coverSize, coverSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient depth(0, 0, coverSize, coverSize);
    depth.setColorAt(0, QColor(0x0A, 0x12, 0x30));
    depth.setColorAt(1, QColor(0x06, 0x2A, 0x44));
    painter.fillRect(image.rect(), depth);

    // The light's centre at (372, 228). The rings and the shards are centred on it.
    const QPointF origin(coverSize * 0.62, coverSize * 0.38);
    QRadialGradient light(origin, 300);
    light.setColorAt(0, QColor(0x6F, 0xE3, 0xFF, 120));
    light.setColorAt(1, QColor(0x6F, 0xE3, 0xFF, 0));
    painter.fillRect(image.rect(), light);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 9; ++ring) {
        // Nine rings 34 px apart, with alpha falling from 109 on the innermost to 21 on the
        // outermost.
        painter.setPen(QPen(QColor(0x9F, 0xEB, 0xFF, 120 - 11 * ring), 1.5));
        painter.drawEllipse(origin, 34.0 * ring, 34.0 * ring);
    }

    // Shards fanning out of the light, each a thin translucent triangle.
    Random random(17);
    // Screen blending only lightens, so overlapping shards brighten each other instead of hiding
    // each other. Source-over is restored before the grain and the floor.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    const std::array<QColor, 3> ice{QColor(0x5F, 0xD6, 0xFF), QColor(0x8A, 0x9B, 0xFF),
                                    QColor(0xB6, 0xFF, 0xF4)};
    for (int shard = 0; shard < 14; ++shard) {
        // Each shard takes its angle, length, spread and shortening from random in a fixed order.
        // Adding or reordering calls changes every later shard.
        const double angle = random.between(0, 2 * 3.14159265);
        const double length = random.between(90, 260);
        const double spread = random.between(0.05, 0.16);
        // The base starts 20 px out from the light. The two tips lie at angle ± spread radians,
        // and the second is shortened to 70–100% of the length, which makes the triangles uneven.
        const QPointF base = origin + QPointF(std::cos(angle), std::sin(angle)) * 20;
        QPainterPath path(base);
        path.lineTo(origin + QPointF(std::cos(angle - spread), std::sin(angle - spread)) * length);
        path.lineTo(origin + QPointF(std::cos(angle + spread), std::sin(angle + spread)) * length *
                                 random.between(0.7, 1.0));
        path.closeSubpath();
        QLinearGradient fade(base, origin + QPointF(std::cos(angle), std::sin(angle)) * length);
        // The three ice colours repeat in turn by shard index.
        const QColor colour = ice[static_cast<std::size_t>(shard) % ice.size()];
        fade.setColorAt(0, withAlpha(colour, 170));
        fade.setColorAt(1, withAlpha(colour, 20));
        painter.fillPath(path, fade);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintGrain(painter, 29, 120, 150);

    // Darkens the bottom 40% of the cover towards near-opaque, under the title.
    QLinearGradient floor(0, coverSize * 0.6, 0, coverSize);
    floor.setColorAt(0, QColor(0x04, 0x0A, 0x1C, 0));
    floor.setColorAt(1, QColor(0x04, 0x0A, 0x1C, 220));
    painter.fillRect(image.rect(), floor);
    paintCoverTitle(painter, "Quensil");
    return image;
}

QImage drawPromoBanner() {
    constexpr int width = 1050;
    constexpr int height = 600;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, width, height);
    ground.setColorAt(0, theme::background);
    ground.setColorAt(1, QColor(0x1C, 0x14, 0x2C));
    painter.fillRect(image.rect(), ground);
    // Two glows of radius 340 px, painted one after the other over the ground.
    const std::array<std::pair<QPointF, QColor>, 2> glows{
        {{QPointF(780, 300), theme::accentWarm}, {QPointF(900, 140), theme::accentCool}}};
    for (const auto& [at, colour] : glows) {
        QRadialGradient glow(at, 340);
        glow.setColorAt(0, withAlpha(colour, 90));
        glow.setColorAt(1, withAlpha(colour, 0));
        painter.fillRect(image.rect(), glow);
    }

    // A loose cluster of marbles, the back ones smaller and dimmer.
    const auto& looks = patchLooks();
    struct Placement {
        std::size_t look;
        QPointF centre;
        double radius;
    };
    // The look indexes go into patchLooks(), which needs at least nine entries for index 8. The
    // marbles are painted in array order, so the last and largest one (look 0, radius 118) lands
    // on top.
    const std::array<Placement, 5> cluster{{{6, {930, 150}, 58},
                                            {3, {985, 455}, 66},
                                            {1, {690, 170}, 70},
                                            {8, {700, 440}, 84},
                                            {0, {840, 310}, 118}}};
    for (const Placement& marble : cluster)
        paintMarble(painter, marble.centre, marble.radius, looks[marble.look]);

    painter.setPen(Qt::white);
    painter.setFont(Typeface::font(FontFace::Bold, 104));
    // Text baselines at 300, 362 and 410 px, all in the left part of the banner, away from the
    // marbles.
    painter.drawText(QPointF(70, 300), "Morvella");
    painter.setPen(QColor(0xC8, 0xC8, 0xD8));
    painter.setFont(Typeface::font(FontFace::Regular, 34));
    painter.drawText(QPointF(74, 362), "Ambient pads for live musicians");
    painter.setPen(QColor(0xA4, 0xA4, 0xB4));
    painter.setFont(Typeface::font(FontFace::Thin, 30));
    painter.drawText(QPointF(74, 410), "Ten patches. Every key. One tap.");
    return image;
}

} // namespace imagegen
