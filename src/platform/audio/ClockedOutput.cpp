/*
 * Drives a Mixer from its own thread on the steady clock, 480 frames at a time, and can append
 * each block to a WAV file. It runs the mix at real speed when no device is used. start() opens
 * the file and launches run(). stop() sets the flag and joins, and the destructor calls it.
 */
#include "platform/audio/detail/ClockedOutput.h"

#include "platform/audio/detail/Mixer.h"
#include "platform/audio/detail/Voice.h"

#include <chrono>

namespace audio {

namespace {

constexpr std::size_t bufferFrames = 480;
// 480 frames at 48000 a second give exactly 10000 microseconds per block.
constexpr std::chrono::microseconds bufferDuration{bufferFrames * 1'000'000 / Voice::engineRate};
// Later than this, the thread stops trying to catch up and takes the clock as it finds it.
constexpr std::chrono::milliseconds longestCatchUp{200};

} // namespace

ClockedOutput::ClockedOutput(std::string wavPath)
    : path(std::move(wavPath)), buffer(bufferFrames * 2) {
}

ClockedOutput::~ClockedOutput() {
    stop();
}

std::optional<std::string> ClockedOutput::start(Mixer& mixer) {
    if (!path.empty()) {
        // A WAV file that cannot be created fails start() before any thread runs.
        if (auto error = WavFile::create(path, Voice::engineRate, file)) {
            return error;
        }
        writing = true;
    }
    stopping = false;
    thread = std::thread([this, &mixer] { run(mixer); });
    return std::nullopt;
}

void ClockedOutput::stop() {
    if (thread.joinable()) {
        stopping = true;
        thread.join();
    }
}

void ClockedOutput::run(Mixer& mixer) {
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now();
    while (!stopping.load(std::memory_order_relaxed)) {
        mixer.render(buffer.data(), bufferFrames);
        if (writing) {
            // After the first failed append, writing ends for good and mixing goes on.
            writing = file.append(buffer.data(), bufferFrames);
        }
        // Deadlines step from the previous deadline, not from now, so oversleeping does not add
        // up. More than 200 ms behind, the schedule restarts at now instead of rendering a burst.
        due += bufferDuration;
        const auto now = Clock::now();
        if (now - due > longestCatchUp) {
            due = now;
        }
        std::this_thread::sleep_until(due);
    }
}

} // namespace audio
