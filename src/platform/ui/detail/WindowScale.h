#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// How a window's content, laid out in points, is shown in a desktop window of any size: as large
// as fits, keeping its aspect ratio, centred, with the spare strips on either side left dark.
// Pixels here are the desktop's logical pixels (several device pixels each on a high-density
// screen). The two directions are exact inverses, so a click maps back to the point drawn under it.
class WindowScale {
public:
    WindowScale(Size contentPoints, Size areaPixels);

    double pixelsPerPoint() const { return scale; }
    // Where the content's top left corner is, in pixels of the area.
    Point contentOrigin() const { return origin; }

    Point pointAt(Point pixel) const;
    Point pixelAt(Point point) const;

    // The largest whole-pixel size with the content's aspect ratio that fits `available`.
    static Size fittingSize(Size contentPoints, Size available);

private:
    double scale = 1;
    Point origin;
};

} // namespace ui
