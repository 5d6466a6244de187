#pragma once

#include <optional>
#include <string>

namespace audio {

class Mixer;

// Where the mix goes. Each back end drives Mixer::render from its own audio thread at the pace of
// its clock. Main thread: start, stop, isLost.
class Output {
public:
    virtual ~Output() = default;
    // Begins pulling from `mixer`; the error text when it cannot.
    virtual std::optional<std::string> start(Mixer& mixer) = 0;
    // After it returns, the output no longer touches the mixer.
    virtual void stop() = 0;
    // True once the output has stopped by itself (a device unplugged).
    virtual bool isLost() const { return false; }
};

} // namespace audio
