#pragma once

// Internal to the UI layer: painting a view hierarchy with QPainter.

#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>

namespace ui::detail {

// Paints views as they are presented: background, content, subviews in order, border; clipped
// where they clip; dissolving where a transition runs.
class ViewPainter {
public:
    ViewPainter(QPainter& onto, double scale) : painter(onto), pixelsPerPoint(scale) {}

    // Paints `view` at its frame, in its superview's coordinates.
    void paint(const View& view);

    // What `view` presents now (its running transition included), at its bounds' size.
    static QImage presentation(const View& view, double pixelsPerPoint);
    // The whole window as it would appear on screen.
    static QImage renderWindow(const View& window, double pixelsPerPoint);
    // What the window shows behind `front`: everything painted before it, nothing from it on.
    static QImage renderBehind(const View& window, const View& front, double pixelsPerPoint);

private:
    void paintInBounds(const View& view);
    void paintLive(const View& view);

    QPainter& painter;
    double pixelsPerPoint;
    const View* stopAt = nullptr;
    bool stopped = false;
};

} // namespace ui::detail
