#pragma once

#include "platform/audio/detail/Output.h"

#include <cstdint>

namespace audio {

// The sound device through SDL2's audio subsystem: float stereo at 48 kHz in 480-frame buffers
// (10 ms, a whole number of milliseconds for the drivers that pace in milliseconds). SDL's
// callback thread is the audio thread.
class SdlOutput final : public Output {
public:
    SdlOutput() = default;
    ~SdlOutput() override;
    std::optional<std::string> start(Mixer& mixer) override;
    void stop() override;
    bool isLost() const override;

private:
    std::uint32_t device = 0;
};

} // namespace audio
