#pragma once

// Internal to the UI layer: the layer's own types as Qt's.

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

namespace ui::detail {

inline QColor toQColor(Color color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

inline QRectF toQRectF(Rect rect) {
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

QPainterPath toQPainterPath(const Path& path);

} // namespace ui::detail
