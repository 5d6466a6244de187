#pragma once

#include "Random.h"

#include <cmath>
#include <numbers>

namespace padsynth {

// A slow, smooth, never-repeating wander in [-1, 1]: three sines at incommensurate rates. Used
// for every movement of a patch (filter, detune, level, pan), evaluated once per block.
class Drift {
public:
    Drift(double rateHz, Random& random) : rateHz_(rateHz) {
        for (double& phase : phases_) {
            phase = random.between(0.0, 2.0 * std::numbers::pi);
        }
    }

    double at(double seconds) const {
        const double w = 2.0 * std::numbers::pi * rateHz_ * seconds;
        return (std::sin(w + phases_[0]) + 0.55 * std::sin(1.618034 * w + phases_[1]) +
                0.3 * std::sin(2.718282 * w + phases_[2])) /
               1.85;
    }

private:
    double rateHz_;
    double phases_[3] = {};
};

} // namespace padsynth
