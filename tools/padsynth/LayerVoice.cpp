/*
 * Renders one pad layer block by block, with blocks expected in order, each start following the
 * last. Each call evaluates the drifts at the block's end and ramps offset, level and pan linearly
 * from the previous call's values. The filter is set from the sweep at the block's start. Read
 * positions advance by one plus the offset's change per frame, so a moving offset bends the pitch
 * slightly.
 */
#include "LayerVoice.h"

#include "Fft.h"
#include "Random.h"

#include <cmath>

namespace padsynth {
namespace {

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace

// The recipe is held by reference and must outlive the voice.
LayerVoice::LayerVoice(const LayerRecipe& recipe, double rootHz, double sampleRate, const Fft& fft,
                       Random& random)
    : recipe_(recipe),
      table_(PadTable::build(recipe.spectrum, recipe.width, rootHz, sampleRate, fft, random)),
      sampleRate_(sampleRate), cutoffHz_(rootHz * recipe.cutoffRatio), gain_(fromDb(recipe.gainDb)),
      driftLeft_(recipe.drift.rateHz, random), driftRight_(recipe.drift.rateHz * 1.13, random),
      tremolo_(recipe.tremolo.rateHz, random), pan_(recipe.autopan.rateHz, random),
      sweep_(recipe.sweep.rateHz, random) {
    // The first block then ramps from the controls at time zero.
    state_ = controlsAt(0.0);
}

void LayerVoice::render(std::size_t start, std::size_t frames, double* left, double* right) {
    const Controls from = state_;
    const Controls to = controlsAt(static_cast<double>(start + frames) / sampleRate_);
    state_ = to;
    const double cutoff = cutoffHz_ * std::pow(2.0, recipe_.sweep.depth * from.sweep);
    filterLeft_.setup(cutoff, recipe_.resonance, sampleRate_);
    filterRight_.setup(cutoff, recipe_.resonance, sampleRate_);
    // frames divides the ramps, so it must be nonzero.
    const double step = 1.0 / static_cast<double>(frames);
    const double offsetLeftStep = (to.offsetLeft - from.offsetLeft) * step;
    const double offsetRightStep = (to.offsetRight - from.offsetRight) * step;
    const double levelStep = (to.level - from.level) * step;
    const double panStep = (to.pan - from.pan) * step;
    // A table length ahead, so that the wandering offset never makes a position negative.
    const auto origin = static_cast<double>(start + table_.size());
    double readLeft = origin + from.offsetLeft;
    double readRight = origin + from.offsetRight;
    double level = from.level;
    double pan = from.pan;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x1 = table_.readLeft(readLeft);
        const double x2 = table_.readRight(readRight);
        const double l = filterLeft_.process(x1, recipe_.filterMode);
        const double r = filterRight_.process(x2, recipe_.filterMode);
        // Pan tilts the gains as 1 + pan and 1 - pan: pan 0.2 gives 1.2 on the left and 0.8 on the
        // right.
        left[i] += level * (1.0 + pan) * l;
        right[i] += level * (1.0 - pan) * r;
        readLeft += 1.0 + offsetLeftStep;
        readRight += 1.0 + offsetRightStep;
        level += levelStep;
        pan += panStep;
    }
}

LayerVoice::Controls LayerVoice::controlsAt(double seconds) const {
    const double samplesPerMs = sampleRate_ * 0.001;
    Controls c;
    // Drift depth is in milliseconds: 2 ms at 48 kHz limits the offset to 96 samples either way.
    c.offsetLeft = recipe_.drift.depth * samplesPerMs * driftLeft_.at(seconds);
    c.offsetRight = recipe_.drift.depth * samplesPerMs * driftRight_.at(seconds);
    // Tremolo depth is in decibels around the layer gain: depth 3 swings the level between 3 dB
    // below and 3 dB above gain_.
    c.level = gain_ * fromDb(recipe_.tremolo.depth * tremolo_.at(seconds));
    c.pan = recipe_.autopan.depth * pan_.at(seconds);
    c.sweep = sweep_.at(seconds);
    return c;
}

} // namespace padsynth
