#pragma once

#include "Recipe.h"
#include "Svf.h"

#include <array>
#include <cstddef>
#include <vector>

namespace padsynth {

// A circular delay line of fixed length.
class DelayLine {
public:
    void resize(std::size_t length) {
        buffer_.assign(length, 0.0);
        position_ = 0;
    }
    double front() const { return buffer_[position_]; }
    // Returns the sample that leaves the line as this one enters.
    double push(double in) {
        const double out = buffer_[position_];
        buffer_[position_] = in;
        position_ = position_ + 1 == buffer_.size() ? 0 : position_ + 1;
        return out;
    }

private:
    std::vector<double> buffer_;
    std::size_t position_ = 0;
};

// Schroeder all-pass: smears transients into a dense wash without colouring the spectrum.
class AllPass {
public:
    void setup(std::size_t length, double gain) {
        line_.resize(length);
        gain_ = gain;
    }
    double process(double in) {
        const double delayed = line_.front();
        const double into = in + gain_ * delayed;
        line_.push(into);
        return delayed - gain_ * into;
    }

private:
    DelayLine line_;
    double gain_ = 0.5;
};

// Stereo reverb: input diffusion, then an eight-line feedback delay network mixed by a
// Hadamard matrix, with per-line damping so the treble dies first, as in a real room.
class Reverb {
public:
    Reverb(const ReverbRecipe& recipe, double sampleRate);

    void process(double inLeft, double inRight, double& outLeft, double& outRight);

private:
    static constexpr std::size_t kLines = 8;
    DelayLine preDelayLeft_, preDelayRight_;
    std::array<AllPass, 4> diffuseLeft_, diffuseRight_;
    std::array<DelayLine, kLines> lines_;
    std::array<OnePole, kLines> damping_;
    std::array<double, kLines> feedbackGain_{};
    double wet_ = 0.0, dry_ = 1.0;
};

} // namespace padsynth
