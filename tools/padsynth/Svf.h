#pragma once

#include "Recipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace padsynth {

// Trapezoidal state-variable filter: stays stable and free of zipper noise while its cutoff
// moves, which a direct-form biquad does not.
class Svf {
public:
    void setup(double cutoffHz, double q, double sampleRate) {
        const double nyquistSafe = 0.45 * sampleRate;
        const double g =
            std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, nyquistSafe) / sampleRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    double process(double in, FilterMode mode) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (mode) {
        case FilterMode::LowPass:
            return v2;
        case FilterMode::BandPass:
            return k_ * v1; // unity gain at the centre
        case FilterMode::HighPass:
            return in - k_ * v1 - v2;
        }
        return v2;
    }

private:
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

} // namespace padsynth
