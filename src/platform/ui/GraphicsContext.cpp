/*
 * Carries out GraphicsContext's drawing calls on the wrapped QPainter, turning points, colours and
 * paths into Qt's through the detail conversion helpers. Each outline, ellipse, clip path and
 * stroke call opens an EdgeBlendingScope, which turns antialiasing on for that call only and then
 * puts back the painter's earlier setting. Images are resampled to the target's size in device
 * pixels by detail::scaledImage before drawing, and template images are tinted in a copy. Text
 * sets its own font and pen and restores the painter's afterwards.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/BlurredBackdrop.h"
#include "platform/ui/detail/DevicePixels.h"
#include "platform/ui/detail/FontFace.h"
#include "platform/ui/detail/QtConversions.h"
#include "platform/ui/detail/ScaledImageCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The painter's edge blending for one call; what was set before (a rounded superview's) comes
// back after it.
class EdgeBlendingScope {
public:
    EdgeBlendingScope(QPainter& onto, bool antialiased)
        : painter(onto), before(onto.testRenderHint(QPainter::Antialiasing)) {
        // Antialiasing is turned on when asked for or already on, and never turned off here, so a
        // plain rectangle inside a rounded superview still gets that superview's blended edges.
        painter.setRenderHint(QPainter::Antialiasing, antialiased || before);
    }
    ~EdgeBlendingScope() { painter.setRenderHint(QPainter::Antialiasing, before); }
    EdgeBlendingScope(const EdgeBlendingScope&) = delete;
    EdgeBlendingScope& operator=(const EdgeBlendingScope&) = delete;

private:
    QPainter& painter;
    const bool before;
};

// Rounded to whole device pixels and never below one: 10.3 × 0.1 points at 3 pixels per point
// gives 31 × 1, where the 0.3 rounds to 0 and is raised to 1.
QSize devicePixels(Size size, double pixelsPerPoint) {
    return {std::max(1, static_cast<int>(std::lround(size.width * pixelsPerPoint))),
            std::max(1, static_cast<int>(std::lround(size.height * pixelsPerPoint)))};
}

QPainterPath ellipse(Rect rect) {
    QPainterPath path;
    path.addEllipse(detail::toQRectF(rect));
    return path;
}

} // namespace

void GraphicsContext::save() {
    painter.save();
}

void GraphicsContext::restore() {
    painter.restore();
}

void GraphicsContext::clip(Rect rect) {
    painter.setClipRect(detail::toQRectF(rect), Qt::IntersectClip);
}

void GraphicsContext::clip(const Path& path) {
    // The clip path's edge is blended too, so what a rounded clip cuts off fades instead of
    // stepping.
    const EdgeBlendingScope edges(painter, true);
    painter.setClipPath(detail::toQPainterPath(path), Qt::IntersectClip);
}

void GraphicsContext::fillRect(Rect rect, Color color, EdgeBlending edges) {
    const EdgeBlendingScope blending(painter, edges == EdgeBlending::antialiased);
    painter.fillRect(detail::atLeastOneDevicePixel(painter, detail::toQRectF(rect)),
                     detail::toQColor(color));
}

void GraphicsContext::fillPath(const Path& path, Color color) {
    const EdgeBlendingScope edges(painter, true);
    painter.fillPath(detail::toQPainterPath(path), detail::toQColor(color));
}

void GraphicsContext::fillEllipse(Rect rect, Color color) {
    const EdgeBlendingScope edges(painter, true);
    painter.fillPath(ellipse(rect), detail::toQColor(color));
}

void GraphicsContext::strokePath(const Path& path, Color color, double lineWidth) {
    const EdgeBlendingScope edges(painter, true);
    painter.strokePath(detail::toQPainterPath(path),
                       QPen(detail::toQColor(color),
                            detail::atLeastOneDevicePixel(painter, lineWidth), Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
}

void GraphicsContext::fillVerticalGradient(Rect rect, const std::vector<GradientStop>& stops) {
    // The gradient line runs straight down at x 0, so a stop at 0 falls on the rectangle's top
    // edge and a stop at 1 on its bottom edge, whatever the rectangle's x.
    QLinearGradient gradient(0, rect.minY(), 0, rect.maxY());
    for (const GradientStop& stop : stops)
        gradient.setColorAt(stop.location, detail::toQColor(stop.color));
    // No EdgeBlendingScope here, so the gradient's edges are drawn with whatever antialiasing the
    // painter already has.
    painter.fillRect(detail::toQRectF(rect), gradient);
}

void GraphicsContext::drawText(std::string_view text, Point baselineStart, const Font& font,
                               Color color) {
    // The font and pen are put back by hand after drawing, so the calls that follow draw with what
    // the painter had before.
    const QFont fontBefore = painter.font();
    const QPen penBefore = painter.pen();
    painter.setFont(detail::qtFont(font));
    painter.setPen(detail::toQColor(color));
    painter.drawText(QPointF(baselineStart.x, baselineStart.y),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter.setFont(fontBefore);
    painter.setPen(penBefore);
}

void GraphicsContext::drawImage(const Image& image, Rect target) {
    // The target's size only chooses the pixel size to resample to; the picture is placed at the
    // target's origin.
    painter.drawImage(
        QPointF(target.minX(), target.minY()),
        detail::scaledImage(image, devicePixels(target.size, pixelsPerPoint), pixelsPerPoint));
}

void GraphicsContext::drawTemplateImage(const Image& image, Rect target, Color color) {
    // Premultiplied ARGB is needed so the tint painter below can composite into the copy.
    QImage tinted =
        detail::scaledImage(image, devicePixels(target.size, pixelsPerPoint), pixelsPerPoint)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter tint(&tinted);
        // SourceIn keeps each pixel's alpha and replaces its colour, so a pixel at 50% alpha
        // becomes `color` at 50% (times the colour's own alpha).
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRect(QPoint(0, 0), tinted.size()), detail::toQColor(color));
    }
    painter.drawImage(QPointF(target.minX(), target.minY()), tinted);
}

void GraphicsContext::drawBlurredBackdrop(const View& window, const View& front,
                                          double blurRadius) {
    detail::paintBlurredBackdrop(painter, window, front, blurRadius);
}

} // namespace ui
