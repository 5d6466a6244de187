#pragma once

#include "catalogue/CatalogueNames.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

// What the generated pad files must be: one per patch and key, all of one length and level.
namespace sounds {

inline constexpr const auto& kPatchNames = morvella::catalogue::patchNames;
inline constexpr const auto& kKeyNames = morvella::catalogue::keyNames;

inline constexpr long kSampleRate = 48000;
inline constexpr std::size_t kFrames = 60 * kSampleRate;
inline constexpr double kTargetLufs = -18.0;

inline std::string padPath(std::string_view patch, std::size_t key) {
    return std::string(MORVELLA_TEST_RESOURCES) + "/audio/" + std::string(patch) + "_" +
           std::string(kKeyNames[key]) + ".mp3";
}

// The key's pitch class at A = 440 Hz, in the octave from A4 up.
inline double keyHz(std::size_t key) {
    return 440.0 * std::pow(2.0, static_cast<double>(key) / 12.0);
}

} // namespace sounds
