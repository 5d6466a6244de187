#pragma once

#include "catalogue/CatalogueNames.h"

#include <array>
#include <string>
#include <string_view>

namespace morvella {

// The twelve keys from A upwards in semitones, sharps only, with the names of their grid images.
// The three tables are parallel by index.
using catalogue::keyNames;

namespace detail {
inline std::array<std::string, keyNames.size()> keyNamesWith(std::string_view suffix) {
    std::array<std::string, keyNames.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::string(keyNames[i]).append(suffix);
    return names;
}
} // namespace detail

inline const std::array<std::string, keyNames.size()> keyOffImageNames =
    detail::keyNamesWith("_Off");
inline const std::array<std::string, keyNames.size()> keyOnImageNames = detail::keyNamesWith("_On");

} // namespace morvella
