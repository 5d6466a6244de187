#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <string_view>
#include <vector>

class QPainter;

namespace ui {

class Font;
class Image;
class Path;
class View;

// Whether a rectangle's edges are blended into the pixels they cross or drawn as the painter
// draws them (inside a rounded view, blended too).
enum class EdgeBlending { asPainted, antialiased };

// One colour of a gradient, at a share (0..1) of the gradient's length.
struct GradientStop {
    double location;
    Color color;
};

// What a view draws its content with (View::drawContent): coordinates are the view's bounds, in
// points. Outlines, ellipses and strokes are antialiased. Made by the painter for each view it
// draws; main thread only.
class GraphicsContext {
public:
    GraphicsContext(QPainter& onto, double scale) : painter(onto), pixelsPerPoint(scale) {}

    // Clips set after save() last until the matching restore().
    void save();
    void restore();
    // Narrows the area drawn to.
    void clip(Rect rect);
    void clip(const Path& path);

    void fillRect(Rect rect, Color color, EdgeBlending edges = EdgeBlending::asPainted);
    void fillPath(const Path& path, Color color);
    void fillEllipse(Rect rect, Color color);
    // A line of `lineWidth` points along the path, with round ends and corners.
    void strokePath(const Path& path, Color color, double lineWidth);
    // From the top of `rect` to its bottom.
    void fillVerticalGradient(Rect rect, const std::vector<GradientStop>& stops);

    // One line of text whose baseline starts at `baselineStart`.
    void drawText(std::string_view text, Point baselineStart, const Font& font, Color color);

    // The image at `target`'s origin, resampled to `target`'s size at the device's pixels.
    void drawImage(const Image& image, Rect target);
    // The same as a template: the image's alpha, in `color`.
    void drawTemplateImage(const Image& image, Rect target, Color color);
    // What `window` shows behind `front` (painted up to it), blurred over `blurRadius` points,
    // filling `front`'s bounds, which this context draws.
    void drawBlurredBackdrop(const View& window, const View& front, double blurRadius);

private:
    QPainter& painter;
    const double pixelsPerPoint;
};

} // namespace ui
