#pragma once

#include "Recipe.h"

#include <cstddef>
#include <vector>

namespace padsynth {

struct RenderSettings {
    int sampleRate = 48000;
    double seconds = 60.0;
    // Rendered and dropped before the file starts, so the file opens with the reverb and the
    // filters already settled: every file starts at full level.
    double preRollSeconds = 3.0;
    // Full level up to these last milliseconds, then a ramp to silence: the player fades the
    // copy that a restart leaves behind by itself and needs every second of it at full body;
    // the ramp only keeps a file that does run out from ending in a click.
    double endingSeconds = 0.05;
    // A ramp too short to hear as a fade-in: an MP3 that starts at full level straight out of
    // the encoder's silent priming would open with a burst of coding noise.
    double openingSeconds = 0.01;
    double targetLufs = -18.0;
    std::size_t tableSize = std::size_t{1} << 19;
};

struct RenderReport {
    double rawLufs = 0.0;  // before normalisation
    double peakDbfs = 0.0; // after normalisation
};

// Renders one patch in one key as interleaved stereo floats, normalised to the target loudness.
// Throws std::runtime_error when the recipe peaks too high to reach that loudness unclipped.
std::vector<float> renderPad(const PatchRecipe& patch, int key, const RenderSettings& settings,
                             RenderReport* report = nullptr);

} // namespace padsynth
