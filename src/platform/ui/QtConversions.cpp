/*
 * Converts a platform Path to a QPainterPath element by element: move-to and line-to map to Qt's
 * moveTo and lineTo, and every other element is added as a rounded rectangle with its corner
 * radius on both axes.
 */
#include "platform/ui/detail/QtConversions.h"

#include <type_traits>

namespace ui::detail {

QPainterPath toQPainterPath(const Path& path) {
    QPainterPath result;
    for (const Path::Element& element : path.elements()) {
        std::visit(
            [&result](const auto& part) {
                using Part = std::decay_t<decltype(part)>;
                if constexpr (std::is_same_v<Part, Path::MoveTo>) {
                    result.moveTo(part.point.x, part.point.y);
                } else if constexpr (std::is_same_v<Part, Path::LineTo>) {
                    result.lineTo(part.point.x, part.point.y);
                } else {
                    result.addRoundedRect(toQRectF(part.rect), part.cornerRadius,
                                          part.cornerRadius);
                }
            },
            element);
    }
    return result;
}

} // namespace ui::detail
