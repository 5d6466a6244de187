#pragma once

#include "DelayLine.h"
#include "Recipe.h"

#include <cstddef>

namespace padsynth {

// Ping-pong echo: the sum of both channels enters on the left and bounces between the sides,
// each bounce a little darker.
class Echo {
public:
    Echo(const EchoRecipe& recipe, double sampleRate);

    // Adds the echoes to a block of at most DelayLine::kMaxBlock frames.
    void process(double* left, double* right, std::size_t n);

private:
    bool enabled_ = false;
    DelayLine lineLeft_, lineRight_;
    double dampCoefficient_ = 0.0;
    double dampLeft_ = 0.0, dampRight_ = 0.0;
    double feedback_ = 0.0, mix_ = 0.0;
};

} // namespace padsynth
