#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>

namespace ui {

// What the drawing actions of a GraphicsImageRenderer draw with, in points from the picture's
// top left.
class ImageRendererContext {
public:
    // Replaces the rectangle's pixels with the colour (a clear colour clears them).
    void fill(Rect rect, Color color);
    // Draws the image stretched into the rectangle.
    void draw(const Image& image, Rect rect);

    struct Impl;
    explicit ImageRendererContext(Impl& state) : impl(state) {}

private:
    Impl& impl;
};

// Makes a picture by drawing in code: a transparent picture of `size` points at `scale` pixels
// per point (0: the main screen's) on which the actions draw. Main thread only.
class GraphicsImageRenderer {
public:
    explicit GraphicsImageRenderer(Size size, double scale = 0);
    Image image(const std::function<void(ImageRendererContext&)>& actions) const;

private:
    Size pictureSize;
    double pixelsPerPoint;
};

} // namespace ui
