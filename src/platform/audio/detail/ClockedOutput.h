#pragma once

#include "platform/audio/detail/Output.h"
#include "platform/audio/detail/WavFile.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace audio {

// Renders in real time on a thread of its own, paced by the steady clock in 10 ms buffers, and
// writes the mix to a WAV file, or nowhere when no path is given: the app without a sound device
// then runs exactly as with one, players advancing on the real clock.
//
// The thread also writes the file; that is no real-time breach here, since nothing downstream
// waits for the buffer. After a stall (a suspended machine) it resumes without catching up.
class ClockedOutput final : public Output {
public:
    explicit ClockedOutput(std::string wavPath = {});
    ~ClockedOutput() override;
    std::optional<std::string> start(Mixer& mixer) override;
    void stop() override;

private:
    void run(Mixer& mixer);

    std::string path;
    WavFile file;
    bool writing = false;
    std::vector<float> buffer;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace audio
