#include "platform/audio/detail/ClosingFade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

ClosingFade::ClosingFade(int sampleRate)
    : fadeFrames(static_cast<std::size_t>(std::lround(fadeSeconds * sampleRate))),
      silenceFrames(static_cast<std::size_t>(std::lround(silenceSeconds * sampleRate))) {
}

void ClosingFade::begin() {
    requested.store(true, std::memory_order_relaxed);
}

bool ClosingFade::isSilent() const {
    return silent.load(std::memory_order_acquire);
}

bool ClosingFade::waitUntilSilent(std::chrono::steady_clock::time_point deadline) {
    while (!isSilent()) {
        if (!rendered.waitUntil(deadline)) {
            return isSilent();
        }
    }
    return true;
}

void ClosingFade::process(float* interleaved, std::size_t frames) {
    if (!requested.load(std::memory_order_relaxed)) {
        return;
    }
    const std::size_t fading = framesRendered < fadeFrames
                                   ? std::min(frames, fadeFrames - framesRendered)
                                   : std::size_t{0};
    for (std::size_t frame = 0; frame < fading; ++frame) {
        // Half a cosine: the gain leaves 1 and arrives at 0 without a corner at either end,
        // which a straight line would leave as a faint tick of its own.
        const double progress =
            static_cast<double>(framesRendered + frame + 1) / static_cast<double>(fadeFrames);
        const auto gain = static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * progress));
        interleaved[frame * 2] *= gain;
        interleaved[frame * 2 + 1] *= gain;
    }
    std::fill(interleaved + fading * 2, interleaved + frames * 2, 0.0F);
    if (!silent.load(std::memory_order_relaxed)) {
        framesRendered += frames;
        if (framesRendered >= fadeFrames + silenceFrames) {
            silent.store(true, std::memory_order_release);
        }
    }
    // Every block, silent or not: a waiter whose wake-up another waiter took wakes at the next.
    rendered.notify();
}

} // namespace audio
