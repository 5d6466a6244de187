#pragma once

// Internal to the UI layer: what a view draws with.

#include <QPainter>

namespace ui {

// A painter whose coordinates are the drawing view's bounds, in points, and the device pixels
// per point of what it paints into.
class GraphicsContext {
public:
    GraphicsContext(QPainter& onto, double scale) : painter(onto), pixelsPerPoint(scale) {}
    QPainter& painter;
    const double pixelsPerPoint;
};

} // namespace ui
