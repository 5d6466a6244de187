#pragma once

#include "PadTable.h"
#include "Random.h"
#include "Recipe.h"

#include <array>
#include <vector>

namespace padsynth {

// Short windowed grains read from a pad table at random places and pans: a glittering texture
// that stays in the chord, since it is made of the chord itself.
class GrainCloud {
public:
    GrainCloud(const GrainRecipe& recipe, const PadTable* table, double sampleRate,
               std::uint64_t seed);

    // Adds this frame's grains to the two channels.
    void add(double& left, double& right);

private:
    struct Grain {
        double position = 0.0;
        double age = 0.0;
        double length = 1.0;
        double gainLeft = 0.0, gainRight = 0.0;
    };

    void spawn();

    const PadTable* table_;
    Random random_;
    double meanGap_ = 0.0;
    double untilNext_ = 0.0;
    double length_ = 0.0;
    double step_ = 1.0;
    double gain_ = 0.0;
    // The sounding grains are the first activeCount_ entries.
    std::array<Grain, 48> grains_{};
    std::size_t activeCount_ = 0;
    std::vector<float> window_;
};

} // namespace padsynth
