#pragma once

#include "catalogue/CatalogueNames.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace padsynth {

// The twelve keys in the app's order, from A up.
inline constexpr const auto& kKeyNames = morvella::catalogue::keyNames;

inline std::optional<int> keyIndex(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The MIDI note of a key's root: the first note of that pitch class from lowestRootMidi up, so
// the twelve roots of a patch span one octave and keep its register.
inline int rootMidi(int lowestRootMidi, int key) {
    const int pitchClass = (9 + key) % 12; // MIDI pitch class of the key (A is 9)
    const int offset = ((pitchClass - lowestRootMidi % 12) % 12 + 12) % 12;
    return lowestRootMidi + offset;
}

// Equal temperament at A = 440 Hz.
inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

} // namespace padsynth
