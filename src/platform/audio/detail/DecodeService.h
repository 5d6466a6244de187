#pragma once

#include "platform/audio/detail/WakeSignal.h"

#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class Voice;

// Keeps every open voice's ring buffer filled. With a real output it runs a thread of its own
// that sleeps until there is work: a voice added or removed, the thread stopping, or the mixer
// finding a ring with room for a refill (Mixer::setRefillSignal). With the offline renderer there
// is no thread and the render calls decodeNow() before each block, so the result does not depend
// on scheduling.
class DecodeService {
public:
    DecodeService();
    ~DecodeService();
    DecodeService(const DecodeService&) = delete;
    DecodeService& operator=(const DecodeService&) = delete;

    // Main thread.
    void startThread();
    void stopThread();
    void add(Voice* voice);
    // The voice's decoderDone turns true once the decoder will not touch it again: at once
    // without a thread, on the thread's next round otherwise.
    void remove(Voice* voice);
    // What wakes the thread for a round; the mixer raises it from the audio thread.
    WakeSignal& refillSignal() { return wake; }

    // Main thread, without a thread running: tops up every voice that holds less than `frames`.
    void decodeNow(std::size_t frames);

private:
    void run();
    void applyChanges(); // with the mutex held

    WakeSignal wake;
    std::mutex mutex;
    std::vector<Voice*> adding;
    std::vector<Voice*> removing;
    bool stopping = false;

    std::vector<Voice*> voices; // the decoding thread's own (the main thread's without a thread)
    std::vector<float> scratch;
    std::thread thread;
};

} // namespace audio
