/*
 * Renders the top-bar images at topBarSize. drawTopBar starts from blankBar's vertical ground and
 * screen-blends four colour glows onto it. It then adds wave lines and dots whose amounts come
 * from waveStyleFor for the look's pattern, and returns to normal blending for paintVignette.
 * drawIdleTopBar uses the same ground and vignette with one muted line and faint dots. Each image
 * uses its own fixed-seed Random, so changing the number or order of random draws changes the
 * picture.
 */
#include "TopBarPainter.h"

#include "Random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace imagegen {

namespace {

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The image is not cleared first; the fillRect with an opaque gradient covers every pixel, so the
// bar starts fully opaque.
QImage blankBar() {
    QImage image(topBarSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, topBarSize.height());
    ground.setColorAt(0, theme::background.lighter(115));
    ground.setColorAt(1, theme::background);
    painter.fillRect(image.rect(), ground);
    return image;
}

// Darkens the corners and fades the lower edge into the screen's ground below the bar.
void paintVignette(QPainter& painter) {
    const QRectF bounds(QPointF(0, 0), topBarSize);
    // The vignette is transparent inside 55% of a radius of 0.62·width and darkens to alpha 150 at
    // that radius. Past the radius the gradient pads with its end colour, so the corners get the
    // full darkening.
    QRadialGradient vignette(bounds.center(), bounds.width() * 0.62);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    painter.fillRect(bounds, vignette);
    // Over the lowest 30% of the height the bar fades into the opaque theme background, so its
    // bottom row matches the ground below.
    QLinearGradient fade(0, bounds.height() * 0.7, 0, bounds.height());
    fade.setColorAt(0, withAlpha(theme::background, 0));
    fade.setColorAt(1, theme::background);
    painter.fillRect(bounds, fade);
}

QPainterPath waveAcross(double middle, double amplitude, double frequency, double phase,
                        double detune) {
    const double width = topBarSize.width();
    auto heightAt = [&](double x) {
        // An envelope keeps the ends calm so the lines seem to come out of the dark.
        const double envelope = std::sin(std::numbers::pi * x / width);
        return middle + envelope * amplitude *
                            (std::sin(frequency * x + phase) +
                             0.35 * std::sin(frequency * detune * x + phase * 1.7));
    };
    QPainterPath path(QPointF(0, heightAt(0)));
    // Samples every 4 px. With width 1170 the last sample is at x = 1168, where the envelope is
    // already close to zero.
    for (int x = 4; x <= topBarSize.width(); x += 4)
        path.lineTo(x, heightAt(x));
    return path;
}

// Per-pattern settings: the number of wave lines, the range that sets each line's frequency, the
// number of dots, and whether odd lines get a filled band.
struct WaveStyle {
    int lineCount;
    double minimumCycles;
    double maximumCycles;
    int dotCount;
    bool filledRibbons;
};

WaveStyle waveStyleFor(MarblePattern pattern) {
    switch (pattern) {
    case MarblePattern::Swirl:
        return {11, 3.0, 6.0, 120, false};
    case MarblePattern::Bands:
        return {7, 1.5, 3.0, 90, true};
    case MarblePattern::Nebula:
        return {5, 2.0, 4.0, 320, false};
    case MarblePattern::Speckle:
        return {6, 2.0, 5.0, 520, false};
    case MarblePattern::Agate:
        return {9, 1.0, 2.5, 140, true};
    }
    // Reached only for a value outside the five enumerators; it yields middling settings.
    return {8, 2.0, 5.0, 160, false};
}

} // namespace

QImage drawTopBar(const PatchLook& look) {
    QImage image = blankBar();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The seed is multiplied so the bar's draws differ from the marble's, which seeds with
    // look.seed directly.
    Random random(look.seed * 7919);
    const double width = topBarSize.width();
    const double height = topBarSize.height();

    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    const std::array<QColor, 4> glowColours{look.base, look.accent, look.base.darker(130),
                                            look.accent.darker(150)};
    for (std::size_t i = 0; i < glowColours.size(); ++i) {
        // Glow centres sit at 12%, 37%, 62% and 87% of the width, each shifted by up to 60 px.
        const QPointF at(width * (0.12 + 0.25 * static_cast<double>(i)) + random.between(-60, 60),
                         height * random.between(0.3, 0.6));
        const double size = height * random.between(0.5, 0.85);
        QRadialGradient glow(at, size);
        glow.setColorAt(0, withAlpha(glowColours[i], static_cast<int>(random.between(140, 190))));
        glow.setColorAt(0.5, withAlpha(glowColours[i], 55));
        glow.setColorAt(1, withAlpha(glowColours[i], 0));
        painter.fillRect(image.rect(), glow);
    }

    // The marble's pattern sets the character of the motion: calm bands, busy swirls, sparkles.
    const WaveStyle style = waveStyleFor(look.pattern);
    for (int line = 0; line < style.lineCount; ++line) {
        const double middle = height * random.between(0.4, 0.6);
        const double amplitude = height * random.between(0.08, 0.22);
        const double frequency =
            random.between(style.minimumCycles, style.maximumCycles) * std::numbers::pi / width;
        const double phase = random.between(0, 6.28);
        const double detune = random.between(1.5, 2.6);
        const QPainterPath wave = waveAcross(middle, amplitude, frequency, phase, detune);
        // Every third line (0, 3, 6 and so on) is white and the rest are accent.
        const QColor colour = line % 3 == 0 ? QColor(255, 255, 255) : look.accent;
        // Only in filled-ribbon styles, each odd line gets a band. Its closing edge is a copy of
        // the wave 6% of the height lower with the phase moved by 0.4. That copy is reversed so
        // the joined outline closes into one shape.
        if (style.filledRibbons && line % 2 == 1) {
            QPainterPath ribbon = wave;
            ribbon.connectPath(
                waveAcross(middle + height * 0.06, amplitude, frequency, phase + 0.4, detune)
                    .toReversed());
            painter.fillPath(ribbon, withAlpha(look.base, 70));
        }
        // A wide faint pass goes under a thinner, stronger one, giving each line a cheap glow.
        painter.setPen(QPen(withAlpha(colour, 30), 9, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(wave);
        painter.setPen(QPen(withAlpha(colour, static_cast<int>(random.between(90, 190))),
                            random.between(1.2, 2.8), Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(wave);
    }

    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < style.dotCount; ++dot) {
        const QPointF at(random.between(0, width), random.between(0, height));
        const double size = random.between(0.6, 2.4);
        painter.setBrush(withAlpha(dot % 5 == 0 ? look.accent : QColor(255, 255, 255),
                                   static_cast<int>(random.between(30, 170))));
        painter.drawEllipse(at, size, size);
    }
    // Normal blending is restored before the vignette, so its darkening takes effect; in screen
    // mode it could only lighten.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintVignette(painter);
    return image;
}

QImage drawIdleTopBar() {
    QImage image = blankBar();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = topBarSize.width();
    const double middle = topBarSize.height() * 0.5;

    QLinearGradient line(0, 0, width, 0);
    line.setColorAt(0, withAlpha(theme::mutedText, 0));
    line.setColorAt(0.5, withAlpha(theme::mutedText, 120));
    line.setColorAt(1, withAlpha(theme::mutedText, 0));
    painter.setPen(QPen(QBrush(line), 1.5));
    painter.drawLine(QPointF(0, middle), QPointF(width, middle));

    // The fixed seed makes the idle bar the same on every run.
    Random random(5);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < 50; ++dot) {
        const QPointF at(random.between(0, width), random.between(0, topBarSize.height()));
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(random.between(10, 50))));
        const double size = random.between(0.6, 1.6);
        painter.drawEllipse(at, size, size);
    }
    paintVignette(painter);
    return image;
}

} // namespace imagegen
