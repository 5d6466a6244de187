#pragma once

#include "DelayLine.h"
#include "Recipe.h"
#include "Svf.h"

#include <array>
#include <cstddef>

namespace padsynth {

// Reverb: the mid signal diffused by all-passes feeds an eight-line feedback delay network
// mixed by a Hadamard matrix, with per-line damping so the treble dies first, as in a real
// room. The lines' different lengths give each side its own tail, so a mono input is enough
// (and costs half the diffusion).
class Reverb {
public:
    Reverb(const ReverbRecipe& recipe, double sampleRate);

    static constexpr double kSendHighPassHz = 150.0;

    // Replaces a block (at most DelayLine::kMaxBlock frames) by its dry and wet mix.
    void process(double* left, double* right, std::size_t n);

private:
    static constexpr std::size_t kLines = 8;
    static constexpr std::size_t kDiffusers = 4;

    struct AllPass {
        DelayLine line;
        double gain = 0.65;
        // Schroeder all-pass: smears transients into a dense wash without colouring.
        void process(double* samples, std::size_t n);
    };

    // The send is high-passed: a sparse low end excites few of the network's modes and comes
    // back lopsided, and a bass without a long tail stays clear.
    Svf sendHighPass_;
    DelayLine preDelay_;
    std::array<AllPass, kDiffusers> diffusers_;
    std::array<DelayLine, kLines> lines_;
    std::array<double, kLines> dampingCoefficient_{};
    std::array<double, kLines> dampingState_{};
    std::array<double, kLines> feedbackGain_{};
    double wet_ = 0.0, dry_ = 1.0;
};

} // namespace padsynth
