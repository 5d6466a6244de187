#pragma once

#include "Drift.h"
#include "Random.h"
#include "Recipe.h"
#include "Svf.h"

#include <cstddef>

namespace padsynth {

// Band-passed noise: breath and air above the pad.
class AirVoice {
public:
    AirVoice(const AirRecipe& recipe, double sampleRate, Random& random);

    // Adds one block of frames, starting at frame `start`, to the bus.
    void render(std::size_t start, std::size_t frames, double* left, double* right);

private:
    const AirRecipe& recipe_;
    double sampleRate_;
    double gain_;
    Drift sweep_;
    Random noise_;
    Svf filterLeft_, filterRight_;
};

} // namespace padsynth
