#include "platform/audio/detail/BusLimiter.h"

#include <algorithm>
#include <cmath>

namespace audio {

BusLimiter::BusLimiter(int sampleRate)
    : releaseStep(
          static_cast<float>(std::pow(10.0, releaseDecibelsPerSecond / 20.0 / sampleRate))) {
}

void BusLimiter::process(float* interleaved, std::size_t frames) {
    if (currentGain == 1.0F) {
        // At rest and below the ceiling, the block passes untouched: one pass for its peak, with
        // no gain step or multiply per frame as below.
        float peak = 0.0F;
        for (std::size_t sample = 0; sample < frames * 2; ++sample) {
            peak = std::max(peak, std::abs(interleaved[sample]));
        }
        if (peak <= ceiling) {
            return;
        }
    }
    float gain = currentGain;
    for (std::size_t frame = 0; frame < frames; ++frame, interleaved += 2) {
        // Recovery by a constant factor reaches exactly 1, where the mix passes untouched.
        gain = std::min(1.0F, gain * releaseStep);
        const float peak = std::max(std::abs(interleaved[0]), std::abs(interleaved[1]));
        if (peak * gain > ceiling) {
            gain = ceiling / peak;
        }
        if (gain < 1.0F) {
            interleaved[0] *= gain;
            interleaved[1] *= gain;
        }
    }
    currentGain = gain;
}

} // namespace audio
