/*
 * Schedules and mixes grains one frame at a time. add counts down to the next spawn, with gaps
 * randomised around the mean. spawn fills the next free slot with a random length, start, pan and
 * level. Each active grain is read through a sine-squared window and dropped by moving the last
 * active grain into its slot.
 */
#include "GrainCloud.h"

#include <cmath>
#include <numbers>

namespace padsynth {

GrainCloud::GrainCloud(const GrainRecipe& recipe, const PadTable* table, double sampleRate,
                       std::uint64_t seed)
    : table_(recipe.perSecond > 0.0 ? table : nullptr), random_(seed),
      meanGap_(recipe.perSecond > 0.0 ? sampleRate / recipe.perSecond : 0.0),
      length_(recipe.lengthMs * 0.001 * sampleRate), step_(std::pow(2.0, recipe.octave)),
      gain_(std::pow(10.0, recipe.gainDb / 20.0)), window_(2049) {
    for (std::size_t i = 0; i < window_.size(); ++i) {
        const double s = std::sin(std::numbers::pi * static_cast<double>(i) / 2048.0);
        // The 2049th point serves the interpolation near the window's end; age stays below length
        // while a grain sounds, so index stays at most 2047.
        window_[i] = static_cast<float>(s * s);
    }
}

void GrainCloud::spawn() {
    // With all 48 slots busy the grain is skipped, but add still restarts the gap.
    if (activeCount_ == grains_.size()) {
        return;
    }
    Grain& grain = grains_[activeCount_++];
    grain.age = 0.0;
    grain.length = length_ * random_.between(0.6, 1.4);
    grain.position = random_.between(0.0, static_cast<double>(table_->size()));
    // Angles between 0.05 pi and 0.45 pi give constant-power cos/sin gains that never pan a grain
    // fully to one side.
    const double pan = random_.between(0.05, 0.45) * std::numbers::pi;
    const double level = gain_ * random_.between(0.5, 1.0);
    grain.gainLeft = level * std::cos(pan);
    grain.gainRight = level * std::sin(pan);
}

void GrainCloud::add(double& left, double& right) {
    if (table_ == nullptr) {
        return;
    }
    untilNext_ -= 1.0;
    if (untilNext_ <= 0.0) {
        spawn();
        untilNext_ += meanGap_ * random_.between(0.3, 1.7);
    }
    for (std::size_t i = 0; i < activeCount_;) {
        Grain& grain = grains_[i];
        const double phase = grain.age / grain.length * 2048.0;
        const auto index = static_cast<std::size_t>(phase);
        const double w = window_[index] + (phase - static_cast<double>(index)) *
                                              (window_[index + 1] - window_[index]);
        const double sample =
            0.5 * (table_->readLeft(grain.position) + table_->readRight(grain.position));
        left += w * grain.gainLeft * sample;
        right += w * grain.gainRight * sample;
        grain.position += step_;
        grain.age += 1.0;
        if (grain.age >= grain.length) {
            // i stays put, so the grain moved into this slot still plays this frame.
            grain = grains_[--activeCount_]; // order does not matter: swap the last one in
        } else {
            ++i;
        }
    }
}

} // namespace padsynth
