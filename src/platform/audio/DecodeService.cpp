#include "platform/audio/detail/DecodeService.h"

#include "platform/audio/detail/Voice.h"

#include <algorithm>
#include <chrono>

namespace audio {

namespace {

// A ring buffer holds about 340 ms, so a round every 10 ms keeps each one nearly full.
constexpr std::chrono::milliseconds roundInterval{10};

} // namespace

DecodeService::DecodeService() : scratch(Voice::decodeChunkFrames * 2) {
}

DecodeService::~DecodeService() {
    stopThread();
}

void DecodeService::startThread() {
    if (!thread.joinable()) {
        stopping = false;
        thread = std::thread([this] { run(); });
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
    wake.notify_one();
    thread.join();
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
        changed = true;
    }
    wake.notify_one();
}

void DecodeService::remove(Voice* voice) {
    if (!thread.joinable()) {
        std::erase(voices, voice);
        std::erase(adding, voice);
        voice->decoderDone.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(mutex);
        removing.push_back(voice);
        changed = true;
    }
    wake.notify_one();
}

void DecodeService::applyChanges() {
    voices.insert(voices.end(), adding.begin(), adding.end());
    adding.clear();
    for (Voice* voice : removing) {
        std::erase(voices, voice);
        voice->decoderDone.store(true, std::memory_order_release);
    }
    removing.clear();
    changed = false;
}

void DecodeService::decodeNow(std::size_t frames) {
    for (Voice* voice : voices) {
        if (voice->framesBuffered() < frames && !voice->isFullyDecoded()) {
            voice->decodeAhead(scratch.data());
        }
    }
}

void DecodeService::run() {
    while (true) {
        {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, roundInterval, [this] { return stopping || changed; });
            if (stopping) {
                return;
            }
            applyChanges();
        }
        for (Voice* voice : voices) {
            voice->decodeAhead(scratch.data());
        }
    }
}

} // namespace audio
