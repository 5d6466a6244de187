/*
 * Adds band-passed stereo noise to a bus one block at a time. Each block sets both filters to one
 * centre frequency, taken from the Drift at that block's start time. The two channels filter
 * separate, successive noise draws.
 */
#include "AirVoice.h"

#include <cmath>

namespace padsynth {

// The recipe is held by reference and must outlive the voice; the decibel gain becomes an
// amplitude once, here.
AirVoice::AirVoice(const AirRecipe& recipe, double sampleRate, Random& random)
    : recipe_(recipe), sampleRate_(sampleRate), gain_(std::pow(10.0, recipe.gainDb / 20.0)),
      sweep_(recipe.sweep.rateHz, random), noise_(random.next()) {
}

void AirVoice::render(std::size_t start, std::size_t frames, double* left, double* right) {
    if (recipe_.gainDb < -120.0) {
        return;
    }
    const double seconds = static_cast<double>(start) / sampleRate_;
    // The sweep moves the centre by up to sweep.depth octaves: with depth 1, a drift of -1 halves
    // centreHz and a drift of +1 doubles it.
    const double centre =
        recipe_.centreHz * std::pow(2.0, recipe_.sweep.depth * sweep_.at(seconds));
    filterLeft_.setup(centre, recipe_.resonance, sampleRate_);
    filterRight_.setup(centre, recipe_.resonance, sampleRate_);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] += gain_ * filterLeft_.process(noise_.between(-1.0, 1.0), FilterMode::BandPass);
        right[i] += gain_ * filterRight_.process(noise_.between(-1.0, 1.0), FilterMode::BandPass);
    }
}

} // namespace padsynth
