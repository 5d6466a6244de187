#pragma once

#include <array>
#include <string_view>

namespace morvella {

// The twelve keys from A upwards in semitones, sharps only, with the names of their grid images.
// The three tables are parallel by index.
inline constexpr std::array<std::string_view, 12> keyNames{"A",  "A#", "B", "C",  "C#", "D",
                                                           "D#", "E",  "F", "F#", "G",  "G#"};
inline constexpr std::array<std::string_view, 12> keyOffImageNames{
    "A_Off",  "A#_Off", "B_Off", "C_Off",  "C#_Off", "D_Off",
    "D#_Off", "E_Off",  "F_Off", "F#_Off", "G_Off",  "G#_Off"};
inline constexpr std::array<std::string_view, 12> keyOnImageNames{
    "A_On",  "A#_On", "B_On", "C_On",  "C#_On", "D_On",
    "D#_On", "E_On",  "F_On", "F#_On", "G_On",  "G#_On"};

} // namespace morvella
