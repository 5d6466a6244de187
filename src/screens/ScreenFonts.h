#pragma once

#include "platform/ui/Font.h"

#include <string_view>

namespace morvella {

// A bundled font; the platform's default font of that size where the bundle lacks it.
inline ui::Font bundleFont(std::string_view name, double pointSize) {
    return ui::Font::named(name, pointSize).value_or(ui::Font::systemFont(pointSize));
}

} // namespace morvella
