#pragma once

#include <cstddef>

namespace audio {

// Keeps the mix at or below -1 dBFS however many players sound at once. Audio thread only; it
// keeps a few floats of state and never allocates.
//
// A single pad, or two crossing at the centre pan, stays well below the ceiling, and then the
// limiter leaves every sample exactly as it is. Above it, the gain drops at once to what the
// loudest sample of a frame needs (no look-ahead, so the mix keeps its timing to the frame) and
// rises back slowly, a few dB per second: pads build up over whole seconds, so the gain settles
// instead of pumping with each peak.
class BusLimiter {
public:
    // Just under -1 dBFS (0.8913), so that rounding of the scaled sample cannot cross it.
    static constexpr float ceiling = 0.891F;
    static constexpr double releaseDecibelsPerSecond = 6.0;

    explicit BusLimiter(int sampleRate);

    // Scales interleaved stereo in place; both channels get the same gain, so the image holds.
    void process(float* interleaved, std::size_t frames);

    // 1 when the limiter is at rest.
    float gain() const { return currentGain; }

private:
    float releaseStep; // the gain's factor per frame while it recovers
    float currentGain = 1.0F;
};

} // namespace audio
