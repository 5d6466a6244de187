#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// The output of tests: renders on the core::RunLoop virtual clock, exactly the frames of each
// stretch of virtual time, before the work due at its end runs. Decoding happens synchronously
// inside the render, so the result is the same on every run. Main thread only.
//
// A player started at virtual time t sounds from the frame at t; after advance(d) its
// currentTime() is d (to the frame: frames are counted from absolute virtual time, so any number
// of advances adds up exactly).
class OfflineOutput {
public:
    // Call after core::RunLoop::useVirtualClock() and before any player is opened or the audio
    // session opens its output. Installing twice does nothing.
    static void install();
    static bool isInstalled();

    // Interleaved stereo samples (left, right, ...) rendered since install or the last clear.
    static const std::vector<float>& rendered();
    static void clearRendered();

    // Frames rendered since install, cleared ones included.
    static std::int64_t renderedFrameCount();

    static int sampleRate();

    OfflineOutput() = delete;
};

} // namespace audio
