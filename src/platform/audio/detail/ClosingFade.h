#pragma once

#include "platform/audio/detail/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <cstddef>

namespace audio {

// The fade to silence before the output closes. A device closed while a pad sounds stops at
// whatever level the last buffer had, which a loudspeaker plays as a click; so the engine asks
// for this fade first and closes the output once the audio thread has rendered it.
//
// begin() and waitUntilSilent() may be called from any thread, more than one at a time; process()
// runs on the audio thread after the limiter, and neither locks, allocates nor waits. Until
// begin(), process() leaves the mix exactly as it is.
class ClosingFade {
public:
    // Long enough to carry no click, short enough that nobody waits on a quit.
    static constexpr double fadeSeconds = 0.03;
    // Silence rendered after the fade before the output may close: a device closed at once would
    // drop the fade's tail still queued in its buffer.
    static constexpr double silenceSeconds = 0.05;

    explicit ClosingFade(int sampleRate);
    ClosingFade(const ClosingFade&) = delete;
    ClosingFade& operator=(const ClosingFade&) = delete;

    // Any thread: from the next rendered block on, the mix falls to silence and stays there.
    void begin();
    // Any thread, after begin(): true once the fade and the silence after it have been rendered;
    // false when that has not happened by `deadline`, as when no audio thread renders.
    bool waitUntilSilent(std::chrono::steady_clock::time_point deadline);
    bool isSilent() const;

    // Audio thread: scales interleaved stereo in place.
    void process(float* interleaved, std::size_t frames);

private:
    const std::size_t fadeFrames;
    const std::size_t silenceFrames;
    std::atomic<bool> requested{false};
    std::size_t framesRendered = 0; // since the fade began; audio thread only
    std::atomic<bool> silent{false};
    WakeSignal rendered; // after each block once begun, so that waiters look again
};

} // namespace audio
