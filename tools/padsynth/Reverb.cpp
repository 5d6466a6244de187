#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace padsynth {
namespace {

// Mutually prime lengths (in samples at 48 kHz, size 1), so the echoes never line up.
constexpr std::array<double, 8> kLineLengths = {1433, 1601, 1867, 2053, 2251, 2399, 2617, 2797};
// Sum of the squared weights with which the lines reach one output channel.
constexpr double kTapPower = 4.5;
constexpr std::array<double, 4> kDiffuserLengths = {142, 107, 379, 277};

std::size_t scaled(double samplesAt48k, double factor, double sampleRate) {
    return static_cast<std::size_t>(std::max(1.0, samplesAt48k * factor * sampleRate / 48000.0));
}

// In-place fast Walsh-Hadamard transform of eight values, normalised to keep energy.
void hadamard(std::array<double, 8>& v) {
    for (std::size_t half = 1; half < 8; half *= 2) {
        for (std::size_t start = 0; start < 8; start += 2 * half) {
            for (std::size_t k = start; k < start + half; ++k) {
                const double a = v[k];
                const double b = v[k + half];
                v[k] = a + b;
                v[k + half] = a - b;
            }
        }
    }
    const double norm = 1.0 / std::sqrt(8.0);
    for (double& x : v) {
        x *= norm;
    }
}

} // namespace

Reverb::Reverb(const ReverbRecipe& recipe, double sampleRate)
    : wet_(std::pow(10.0, recipe.wetDb / 20.0)), dry_(std::pow(10.0, recipe.dryDb / 20.0)) {
    const auto preDelay =
        static_cast<std::size_t>(std::max(1.0, recipe.preDelayMs * 0.001 * sampleRate));
    preDelayLeft_.resize(preDelay);
    preDelayRight_.resize(preDelay + scaled(37, 1.0, sampleRate));
    for (std::size_t i = 0; i < diffuseLeft_.size(); ++i) {
        diffuseLeft_[i].setup(scaled(kDiffuserLengths[i], 1.0, sampleRate), 0.65);
        diffuseRight_[i].setup(scaled(kDiffuserLengths[i] * 1.13, 1.0, sampleRate), 0.65);
    }
    for (std::size_t i = 0; i < kLines; ++i) {
        const std::size_t length = scaled(kLineLengths[i], recipe.size, sampleRate);
        lines_[i].resize(length);
        // -60 dB after decaySeconds, whatever the line length.
        feedbackGain_[i] =
            std::pow(10.0, -3.0 * static_cast<double>(length) / (recipe.decaySeconds * sampleRate));
        damping_[i].setup(recipe.dampHz, sampleRate);
    }
    // Scale the wet path so that wetDb is its level against the dry signal for a steady input
    // (ignoring damping): the network's recirculation gain grows with the decay time.
    double recirculation = 0.0;
    for (const double g : feedbackGain_) {
        recirculation += 1.0 / (1.0 - g * g) / static_cast<double>(kLines);
    }
    wet_ /= std::sqrt(kTapPower * recirculation);
}

void Reverb::process(double inLeft, double inRight, double& outLeft, double& outRight) {
    double left = preDelayLeft_.push(inLeft);
    double right = preDelayRight_.push(inRight);
    for (std::size_t i = 0; i < diffuseLeft_.size(); ++i) {
        left = diffuseLeft_[i].process(left);
        right = diffuseRight_[i].process(right);
    }

    std::array<double, kLines> taps{};
    for (std::size_t i = 0; i < kLines; ++i) {
        taps[i] = damping_[i].process(lines_[i].front()) * feedbackGain_[i];
    }
    const double wetLeft = taps[0] - taps[2] + taps[4] - taps[6] + 0.5 * (taps[1] - taps[5]);
    const double wetRight = taps[1] - taps[3] + taps[5] - taps[7] + 0.5 * (taps[2] - taps[6]);
    hadamard(taps);
    for (std::size_t i = 0; i < kLines; ++i) {
        const double input = i % 2 == 0 ? left : right;
        lines_[i].push(taps[i] + input);
    }
    outLeft = dry_ * inLeft + wet_ * wetLeft;
    outRight = dry_ * inRight + wet_ * wetRight;
}

} // namespace padsynth
