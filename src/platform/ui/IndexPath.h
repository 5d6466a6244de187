#pragma once

#include <compare>

namespace ui {

// An item's place in a collection view: its section and its index within the section.
struct IndexPath {
    int section = 0;
    int item = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace ui
