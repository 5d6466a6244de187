/*
 * Runs a ping-pong echo over each block. Both lines are read first, and their output is darkened
 * by one-pole low-pass filters. It is then mixed into the dry signal and fed back crosswise into
 * the opposite line, before the new block is written in.
 */
#include "Echo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace padsynth {

// A delay time of zero or less on either side disables the echo, and process then leaves the block
// untouched.
Echo::Echo(const EchoRecipe& recipe, double sampleRate)
    : enabled_(recipe.leftMs > 0.0 && recipe.rightMs > 0.0),
      dampCoefficient_(std::exp(-2.0 * std::numbers::pi * recipe.dampHz / sampleRate)),
      feedback_(recipe.feedback), mix_(recipe.mix) {
    if (!enabled_) {
        return;
    }
    const auto samples = [&](double ms) {
        // Clamped to one block, as DelayLine requires: 0.5 ms at 48 kHz is 24 samples and becomes
        // 64.
        return std::max(DelayLine::kMaxBlock, static_cast<std::size_t>(ms * 0.001 * sampleRate));
    };
    lineLeft_.resize(samples(recipe.leftMs));
    lineRight_.resize(samples(recipe.rightMs));
}

void Echo::process(double* left, double* right, std::size_t n) {
    if (!enabled_) {
        return;
    }
    double echoLeft[DelayLine::kMaxBlock], echoRight[DelayLine::kMaxBlock];
    lineLeft_.read(echoLeft, n);
    lineRight_.read(echoRight, n);
    for (std::size_t i = 0; i < n; ++i) {
        // y = x + a(y - x): a lower dampHz puts a nearer 1 and keeps more of the previous output,
        // so every bounce loses more treble.
        dampLeft_ = echoLeft[i] + dampCoefficient_ * (dampLeft_ - echoLeft[i]);
        dampRight_ = echoRight[i] + dampCoefficient_ * (dampRight_ - echoRight[i]);
        echoLeft[i] = dampLeft_;
        echoRight[i] = dampRight_;
    }
    double intoLeft[DelayLine::kMaxBlock], intoRight[DelayLine::kMaxBlock];
    for (std::size_t i = 0; i < n; ++i) {
        intoLeft[i] = 0.5 * (left[i] + right[i]) + feedback_ * echoRight[i];
        intoRight[i] = feedback_ * echoLeft[i];
        left[i] += mix_ * echoLeft[i];
        right[i] += mix_ * echoRight[i];
    }
    lineLeft_.write(intoLeft, n);
    lineRight_.write(intoRight, n);
}

} // namespace padsynth
