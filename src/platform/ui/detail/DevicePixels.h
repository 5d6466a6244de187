#pragma once

// Internal to the UI layer: lines as wide as the device can show.
//
// The window's scale rarely divides a point evenly, so a hairline of a third of a point can fall
// between the centres of the device's pixels and not be drawn at all, or a half-point outline
// fade to a trace. Everything drawn thinner than one device pixel is drawn one device pixel wide.

#include <QPainter>
#include <QRectF>

namespace ui::detail {

// `rect`, in the painter's coordinates, with each side shorter than one device pixel (but not
// empty) widened to the row or column of device pixels nearest its middle whose centres lie in
// `within` (and the painter's clip), so that a fill without blending covers exactly that row.
QRectF atLeastOneDevicePixel(const QPainter& painter, const QRectF& rect, const QRectF& within);
// The same within the painter's clip alone.
QRectF atLeastOneDevicePixel(const QPainter& painter, const QRectF& rect);

// A pen width, in the painter's coordinates, of at least one device pixel.
double atLeastOneDevicePixel(const QPainter& painter, double lineWidth);

} // namespace ui::detail
