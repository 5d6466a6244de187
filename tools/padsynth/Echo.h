#pragma once

#include "Recipe.h"
#include "Reverb.h"
#include "Svf.h"

namespace padsynth {

// Ping-pong echo: the sum of both channels enters on the left and bounces between the sides,
// each bounce a little darker.
class Echo {
public:
    Echo(const EchoRecipe& recipe, double sampleRate);

    bool enabled() const { return enabled_; }
    void process(double& left, double& right);

private:
    bool enabled_ = false;
    DelayLine lineLeft_, lineRight_;
    OnePole dampLeft_, dampRight_;
    double feedback_ = 0.0, mix_ = 0.0;
};

} // namespace padsynth
