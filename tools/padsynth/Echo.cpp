#include "Echo.h"

#include <algorithm>

namespace padsynth {

Echo::Echo(const EchoRecipe& recipe, double sampleRate)
    : enabled_(recipe.leftMs > 0.0 && recipe.rightMs > 0.0), feedback_(recipe.feedback),
      mix_(recipe.mix) {
    if (!enabled_) {
        return;
    }
    lineLeft_.resize(static_cast<std::size_t>(std::max(1.0, recipe.leftMs * 0.001 * sampleRate)));
    lineRight_.resize(static_cast<std::size_t>(std::max(1.0, recipe.rightMs * 0.001 * sampleRate)));
    dampLeft_.setup(recipe.dampHz, sampleRate);
    dampRight_.setup(recipe.dampHz, sampleRate);
}

void Echo::process(double& left, double& right) {
    const double echoLeft = dampLeft_.process(lineLeft_.front());
    const double echoRight = dampRight_.process(lineRight_.front());
    lineLeft_.push(0.5 * (left + right) + feedback_ * echoRight);
    lineRight_.push(feedback_ * echoLeft);
    left += mix_ * echoLeft;
    right += mix_ * echoRight;
}

} // namespace padsynth
