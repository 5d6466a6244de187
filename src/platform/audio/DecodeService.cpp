/*
 * Holds the list of voices the decoder refills, with main-thread queues that change it. Before the
 * thread starts, add() and remove() edit the list directly and decodeNow() decodes on the caller's
 * thread. Once the thread runs, changes go into adding and removing under the mutex and are
 * applied at the start of each round. Each round then walks the list without the lock. A removed
 * voice gets decoderDone only when its removal is applied.
 */
#include "platform/audio/detail/DecodeService.h"

#include "platform/audio/detail/Voice.h"

#include <algorithm>
#include <pthread.h>

namespace audio {

DecodeService::DecodeService() : scratch(Voice::decodeChunkFrames * 2) {
}

DecodeService::~DecodeService() {
    stopThread();
}

void DecodeService::startThread() {
    if (!thread.joinable()) {
        stopping = false;
        thread = std::thread([this] { run(); });
        wake.notify(); // a first round for the voices it already has
    }
}

void DecodeService::stopThread() {
    if (!thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify();
    thread.join();
    // After the join no round can read the lists, so queued changes are applied here. Removed
    // voices get their decoderDone flag, and the engine can free them.
    std::lock_guard lock(mutex);
    applyChanges();
}

void DecodeService::add(Voice* voice) {
    if (!thread.joinable()) {
        voices.push_back(voice);
        return;
    }
    {
        std::lock_guard lock(mutex);
        adding.push_back(voice);
    }
    wake.notify();
}

void DecodeService::remove(Voice* voice) {
    if (!thread.joinable()) {
        // With no thread running, no round can be reading the voice, so it is marked done at once.
        std::erase(voices, voice);
        std::erase(adding, voice);
        voice->decoderDone.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(mutex);
        removing.push_back(voice);
    }
    wake.notify();
}

void DecodeService::applyChanges() {
    voices.insert(voices.end(), adding.begin(), adding.end());
    adding.clear();
    for (Voice* voice : removing) {
        std::erase(voices, voice);
        voice->decoderDone.store(true, std::memory_order_release);
    }
    removing.clear();
}

void DecodeService::decodeNow(std::size_t frames) {
    for (Voice* voice : voices) {
        // A voice is refilled only when it holds fewer frames than the coming block, e.g. 480 for
        // an offline block, and has more file to decode.
        if (voice->framesBuffered() < frames && !voice->isFullyDecoded()) {
            voice->decodeAhead(scratch.data());
        }
    }
}

void DecodeService::run() {
    pthread_setname_np(pthread_self(), "decoder");
    while (true) {
        // No timeout: every reason for a round notifies, so a pad that holds with full rings
        // costs this thread nothing between refills.
        wake.wait();
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            // Changes are applied under the lock; the round below reads voices unlocked, since
            // only this thread changes it while the thread runs.
            applyChanges();
        }
        for (Voice* voice : voices) {
            voice->decodeAhead(scratch.data());
        }
    }
}

} // namespace audio
