#pragma once

#include "Drift.h"
#include "PadTable.h"
#include "Recipe.h"
#include "Svf.h"

#include <cstddef>

namespace padsynth {

class Fft;
class Random;

// One layer of the pad: its table, read with a wandering offset (slow detune), through a moving
// filter, at a moving level and pan. The movements are evaluated once per block and ramped
// within it.
class LayerVoice {
public:
    LayerVoice(const LayerRecipe& recipe, double rootHz, double sampleRate, const Fft& fft,
               Random& random);

    const PadTable& table() const { return table_; }

    // Adds one block of frames, starting at frame `start`, to the bus.
    void render(std::size_t start, std::size_t frames, double* left, double* right);

private:
    struct Controls {
        double offsetLeft = 0.0, offsetRight = 0.0, level = 0.0, pan = 0.0, sweep = 0.0;
    };

    Controls controlsAt(double seconds) const;

    const LayerRecipe& recipe_;
    PadTable table_;
    double sampleRate_;
    double cutoffHz_;
    double gain_;
    Drift driftLeft_, driftRight_, tremolo_, pan_, sweep_;
    Svf filterLeft_, filterRight_;
    Controls state_;
};

} // namespace padsynth
