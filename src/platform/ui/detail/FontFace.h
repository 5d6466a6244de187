#pragma once

// Internal to the UI layer: the Qt font that draws a ui::Font.

#include "platform/ui/Font.h"

#include <QFont>

namespace ui::detail {

// Sized in pixels of the drawing's point grid (a point is a logical pixel), unhinted so that a
// text measures the same at every pixel density.
QFont qtFont(const Font& font);

} // namespace ui::detail
