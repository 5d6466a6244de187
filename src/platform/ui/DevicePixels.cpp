/*
 * Keeps thin rectangles and lines visible when painting. When the painter's device transform only
 * translates and scales by positive factors, any side shorter than one device pixel is widened to
 * exactly one pixel, snapped to a pixel centre and kept within a bounding area where it can be.
 * Under any other transform, or when nothing changes, the input is returned as given.
 */
#include "platform/ui/detail/DevicePixels.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ui::detail {
namespace {

// Where the view hierarchy draws, the painter only moves and scales.
bool movesAndScales(const QTransform& transform) {
    // The type check allows only translation and scaling, and the positive scales exclude flips,
    // so a mapped left edge stays on the left.
    return transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0;
}

// One side, in device pixels: under a pixel long, it becomes the pixel nearest its middle whose
// centre lies in [withinLow, withinHigh) where there is one.
void widenToOnePixel(double& low, double& high, double withinLow, double withinHigh) {
    // A side already a pixel or longer, or one with no length, is left alone.
    if (high - low >= 1 || high <= low)
        return;
    // For example, low 3.2 and high 3.6 have their middle at 3.4, which gives centre 3.5 and the
    // pixel from 3 to 4.
    double centre = std::floor((low + high) / 2) + 0.5;
    // This is the first pixel centre at or after withinLow; lastCentre is the last one strictly
    // before withinHigh. With withinHigh 9.5 that gives 8.5.
    const double firstCentre = std::ceil(withinLow - 0.5) + 0.5;
    const double lastCentre = std::ceil(withinHigh - 0.5) - 0.5;
    // When no pixel centre lies within the bounds, the unclamped centre is kept.
    if (firstCentre <= lastCentre)
        centre = std::clamp(centre, firstCentre, lastCentre);
    low = centre - 0.5;
    high = centre + 0.5;
}

} // namespace

QRectF atLeastOneDevicePixel(const QPainter& painter, const QRectF& rect, const QRectF& within) {
    const QTransform toDevice = painter.deviceTransform();
    if (!movesAndScales(toDevice))
        return rect;
    QRectF bounds = within;
    // The clip narrows the bounds so that a widened side lands on pixels that are actually
    // painted.
    if (painter.hasClipping())
        bounds = bounds.intersected(painter.clipBoundingRect());
    const QRectF deviceBounds = toDevice.mapRect(bounds);
    const QRectF device = toDevice.mapRect(rect);
    double left = device.left();
    double right = device.right();
    double top = device.top();
    double bottom = device.bottom();
    widenToOnePixel(left, right, deviceBounds.left(), deviceBounds.right());
    widenToOnePixel(top, bottom, deviceBounds.top(), deviceBounds.bottom());
    // Returning the original rect avoids the rounding of a round trip through the inverse
    // transform.
    if (left == device.left() && right == device.right() && top == device.top() &&
        bottom == device.bottom())
        return rect;
    // Positive scales make the transform invertible.
    return toDevice.inverted().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

QRectF atLeastOneDevicePixel(const QPainter& painter, const QRectF& rect) {
    // Bounds at the float limits make the clamp in practice unbounded.
    const double far = std::numeric_limits<float>::max();
    return atLeastOneDevicePixel(painter, rect, QRectF(QPointF(-far, -far), QPointF(far, far)));
}

double atLeastOneDevicePixel(const QPainter& painter, double lineWidth) {
    const QTransform toDevice = painter.deviceTransform();
    if (!movesAndScales(toDevice) || lineWidth <= 0)
        return lineWidth;
    // One device pixel is 1 divided by the scale; the smaller scale gives the wider minimum, for
    // example 0.5 at a scale of 2.
    return std::max(lineWidth, 1 / std::min(toDevice.m11(), toDevice.m22()));
}

} // namespace ui::detail
