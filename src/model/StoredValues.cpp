/*
 * Replaces unusable stored crossfade and pan values for use, printing one warning per kind of
 * value for the whole process at the first replacement.
 */
#include "model/StoredValues.h"

#include "platform/core/Console.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace morvella {
namespace {

void warnOnce(bool& warned, const std::string& line) {
    if (warned)
        return;
    warned = true;
    core::printLine(line);
}

} // namespace

float usableCrossFade(float stored) {
    // Rejects NaN, infinities, zero and negatives, so -0.5 becomes the 0.07 default.
    if (std::isfinite(stored) && stored > 0.0f)
        return stored;
    static bool warned = false;
    warnOnce(warned, "Warning: stored crossfade value " + core::shortestDecimal(stored) +
                         " is unusable; fading at " + core::shortestDecimal(defaultCrossFade));
    return defaultCrossFade;
}

float usablePan(float stored) {
    if (stored >= -1.0f && stored <= 1.0f)
        return stored;
    // NaN fails every range test, so it is centred at 0; other values are clamped, so 1.5 becomes
    // 1.
    const float usable = std::isnan(stored) ? 0.0f : std::clamp(stored, -1.0f, 1.0f);
    static bool warned = false;
    warnOnce(warned, "Warning: stored pan value " + core::shortestDecimal(stored) +
                         " is outside -1..1; panning at " + core::shortestDecimal(usable));
    return usable;
}

} // namespace morvella
