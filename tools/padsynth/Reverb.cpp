#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace padsynth {
namespace {

// Mutually prime lengths (in samples at 48 kHz, size 1), so the echoes never line up.
constexpr std::array<double, 8> kLineLengths = {1433, 1601, 1867, 2053, 2251, 2399, 2617, 2797};
// Sum of the squared weights with which the lines reach one output channel.
constexpr double kTapPower = 4.5;
constexpr std::array<double, 8> kInputSigns = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr std::array<double, 4> kDiffuserLengths = {142, 107, 379, 277};

std::size_t scaled(double samplesAt48k, double factor, double sampleRate) {
    return std::max(DelayLine::kMaxBlock,
                    static_cast<std::size_t>(samplesAt48k * factor * sampleRate / 48000.0));
}

// The 8-point fast Walsh-Hadamard transform, written out so that it stays in registers.
inline void hadamard(std::array<double, 8>& v) {
    const double a0 = v[0] + v[1], a1 = v[0] - v[1], a2 = v[2] + v[3], a3 = v[2] - v[3];
    const double a4 = v[4] + v[5], a5 = v[4] - v[5], a6 = v[6] + v[7], a7 = v[6] - v[7];
    const double b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    const double b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    v = {b0 + b4, b1 + b5, b2 + b6, b3 + b7, b0 - b4, b1 - b5, b2 - b6, b3 - b7};
}

} // namespace

void Reverb::AllPass::process(double* samples, std::size_t n) {
    double delayed[DelayLine::kMaxBlock];
    double into[DelayLine::kMaxBlock];
    line.read(delayed, n);
    for (std::size_t i = 0; i < n; ++i) {
        into[i] = samples[i] + gain * delayed[i];
        samples[i] = delayed[i] - gain * into[i];
    }
    line.write(into, n);
}

Reverb::Reverb(const ReverbRecipe& recipe, double sampleRate)
    : wet_(std::pow(10.0, recipe.wetDb / 20.0)), dry_(std::pow(10.0, recipe.dryDb / 20.0)) {
    const double preDelay = recipe.preDelayMs * 0.001 * 48000.0;
    sendHighPass_.setup(kSendHighPassHz, std::numbers::sqrt2 / 2.0, sampleRate);
    preDelay_.resize(scaled(preDelay, 1.0, sampleRate));
    for (std::size_t i = 0; i < kDiffusers; ++i) {
        diffusers_[i].line.resize(scaled(kDiffuserLengths[i], 1.0, sampleRate));
    }
    for (std::size_t i = 0; i < kLines; ++i) {
        const std::size_t length = scaled(kLineLengths[i], recipe.size, sampleRate);
        lines_[i].resize(length);
        // -60 dB after decaySeconds, whatever the line length.
        feedbackGain_[i] =
            std::pow(10.0, -3.0 * static_cast<double>(length) / (recipe.decaySeconds * sampleRate));
        dampingCoefficient_[i] = std::exp(-2.0 * std::numbers::pi * recipe.dampHz / sampleRate);
    }
    // Scale the wet path so that wetDb is its level against the dry signal for a steady input
    // (ignoring damping): the network's recirculation gain grows with the decay time.
    double recirculation = 0.0;
    for (const double g : feedbackGain_) {
        recirculation += 1.0 / (1.0 - g * g) / static_cast<double>(kLines);
    }
    wet_ /= std::sqrt(kTapPower * recirculation);
}

void Reverb::process(double* left, double* right, std::size_t n) {
    constexpr std::size_t kBlock = DelayLine::kMaxBlock;
    double mid[kBlock], input[kBlock];
    for (std::size_t i = 0; i < n; ++i) {
        // Scaled to keep a wide pad's power.
        mid[i] = sendHighPass_.process(std::numbers::sqrt2 / 2.0 * (left[i] + right[i]),
                                       FilterMode::HighPass);
    }
    preDelay_.read(input, n);
    preDelay_.write(mid, n);
    for (AllPass& diffuser : diffusers_) {
        diffuser.process(input, n);
    }

    double taps[kLines][kBlock];
    for (std::size_t line = 0; line < kLines; ++line) {
        lines_[line].read(taps[line], n);
    }
    const double norm = 1.0 / std::sqrt(static_cast<double>(kLines));
    // Local copies: the compiler cannot keep members in registers across stores to the blocks.
    std::array<double, kLines> damping = dampingState_;
    const std::array<double, kLines> coefficient = dampingCoefficient_;
    const std::array<double, kLines> gain = feedbackGain_;
    const double dry = dry_, wet = wet_;
    for (std::size_t i = 0; i < n; ++i) {
        // One-pole low-pass in each line's loop, then the line's decay.
        std::array<double, kLines> v{};
        for (std::size_t line = 0; line < kLines; ++line) {
            const double in = taps[line][i];
            damping[line] = in + coefficient[line] * (damping[line] - in);
            v[line] = damping[line] * gain[line];
        }
        const double wetLeft = v[0] - v[2] + v[4] - v[6] + 0.5 * (v[1] - v[5]);
        const double wetRight = v[1] - v[3] + v[5] - v[7] + 0.5 * (v[2] - v[6]);
        left[i] = dry * left[i] + wet * wetLeft;
        right[i] = dry * right[i] + wet * wetRight;
        // Hadamard mixing (a fast Walsh-Hadamard transform, normalised), then the input, with
        // alternating signs so that the two sides' sums start out apart.
        hadamard(v);
        for (std::size_t line = 0; line < kLines; ++line) {
            taps[line][i] = norm * v[line] + kInputSigns[line] * input[i];
        }
    }
    dampingState_ = damping;
    for (std::size_t line = 0; line < kLines; ++line) {
        lines_[line].write(taps[line], n);
    }
}

} // namespace padsynth
