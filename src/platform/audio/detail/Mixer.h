#pragma once

#include "platform/audio/detail/BusLimiter.h"
#include "platform/audio/detail/ClosingFade.h"
#include "platform/audio/detail/SpscQueue.h"

#include <cstddef>
#include <memory>

namespace audio {

class Voice;
class WakeSignal;

// Sums the sounding voices into interleaved float stereo, kept at or below -1 dBFS by a limiter
// that is at rest while one or two pads sound. The main thread hands voices in and
// takes released ones back through two lock-free queues; render() runs on whichever thread is the
// audio thread at the time (one at a time) and never locks, allocates or frees.
class Mixer {
public:
    static constexpr std::size_t maximumVoices = 1024;

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. False when the hand-over queue is full; try again later.
    bool submit(Voice* voice) { return incoming.push(voice); }
    // Main thread: a voice the audio thread will not touch again.
    bool takeReleased(Voice*& voice) { return handedBack.pop(voice); }

    // Main thread, before any audio thread renders: what render() raises when a voice's ring
    // has room for a refill (the decoder thread's wake-up). None by default: the offline
    // renderer decodes before each block itself.
    void setRefillSignal(WakeSignal* signal) { refillSignal = signal; }

    // Audio thread: writes `frames` frames into `output`.
    void render(float* output, std::size_t frames);

    // Any thread: the fade to silence the mix makes before its output closes.
    ClosingFade& closingFade() { return closing; }

private:
    SpscQueue<Voice*> incoming{maximumVoices};
    SpscQueue<Voice*> handedBack{maximumVoices};
    std::unique_ptr<Voice*[]> active;
    std::size_t activeCount = 0;
    BusLimiter limiter;
    ClosingFade closing;
    WakeSignal* refillSignal = nullptr;
};

} // namespace audio
