#pragma once

#include "platform/ui/Geometry.h"

#include <variant>
#include <vector>

namespace ui {

// An outline to fill, stroke or clip to, in the drawing view's points: straight segments and
// rounded rectangles. A value.
class Path {
public:
    struct MoveTo {
        Point point;
    };
    struct LineTo {
        Point point;
    };
    struct RoundedRect {
        Rect rect;
        double cornerRadius;
    };
    using Element = std::variant<MoveTo, LineTo, RoundedRect>;

    static Path roundedRect(Rect rect, double cornerRadius) {
        Path path;
        path.addRoundedRect(rect, cornerRadius);
        return path;
    }

    // Starts a new open outline at the point.
    void moveTo(Point point) { parts.emplace_back(MoveTo{point}); }
    void lineTo(Point point) { parts.emplace_back(LineTo{point}); }
    // A closed outline of its own.
    void addRoundedRect(Rect rect, double cornerRadius) {
        parts.emplace_back(RoundedRect{rect, cornerRadius});
    }

    const std::vector<Element>& elements() const { return parts; }

private:
    std::vector<Element> parts;
};

} // namespace ui
