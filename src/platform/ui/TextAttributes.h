#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <optional>

namespace ui {

// How a control draws a text; what is left unset keeps the control's own default.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
};

} // namespace ui
