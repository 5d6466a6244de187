/*
 * Ties the output, the mixer and the decoder together for the process, in one mode chosen once. In
 * offline mode renderOffline() decodes and mixes on the caller's thread. In real-time mode a
 * decoder thread runs with an SDL or clocked output. Voices go to the decoder on adopt() and to
 * the mixer on start(), waiting in pendingStarts while the mixer refuses them. After release()
 * they wait in released until the mixer has handed them back and the decoder has dropped them.
 * collectGarbage(), reached from poll() and offline rendering, then frees them.
 */
#include "platform/audio/detail/Engine.h"

#include "platform/audio/detail/ClockedOutput.h"
#include "platform/audio/detail/SdlOutput.h"
#include "platform/audio/detail/Voice.h"
#include "platform/core/Console.h"
#include "platform/core/Fatal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace audio {

namespace {

constexpr std::size_t offlineBlockFrames = 480;
// The fade and the silence after it take 80 ms of rendering; past this the audio thread is taken
// to render no more, and the quit goes on without it.
constexpr std::chrono::milliseconds longestFadeWait{300};

} // namespace

Engine& Engine::shared() {
    // Never deleted, so it stays valid for the atexit and fatal-exit handlers registered below.
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine() = default;

void Engine::useOffline() {
    if (currentMode == Mode::none) {
        currentMode = Mode::offline;
    }
}

std::optional<std::string> Engine::openRealTimeOutput() {
    if (currentMode != Mode::none) {
        // Later calls return the first open's result.
        return openError;
    }
    currentMode = Mode::realTime;
    decoder.startThread();
    mixer.setRefillSignal(&decoder.refillSignal());
    const char* wavPath = std::getenv("MORVELLA_AUDIO_FILE");
    if (wavPath != nullptr && *wavPath != '\0') {
        output = std::make_unique<ClockedOutput>(wavPath);
    } else {
        output = std::make_unique<SdlOutput>();
    }
    // If the chosen output fails, a clocked output with no file replaces it, so players still
    // advance on the real clock. The first error is still returned.
    openError = output->start(mixer);
    if (openError) {
        output = std::make_unique<ClockedOutput>();
        output->start(mixer);
    }
    // Registered once, since only the first call gets past the mode check.
    std::atexit([] { Engine::shared().shutdown(); });
    core::setFatalExitHandler([] { Engine::shared().fadeToSilence(); });
    return openError;
}

void Engine::shutdown() {
    if (output) {
        fadeToSilence();
        // The fade waits up to 300 ms for the mix to fall silent before the output is stopped.
        output->stop();
    }
    decoder.stopThread();
    stopped = true;
}

void Engine::fadeToSilence() {
    ClosingFade& fade = mixer.closingFade();
    fade.begin();
    fade.waitUntilSilent(std::chrono::steady_clock::now() + longestFadeWait);
}

void Engine::renderOffline(float* out, std::size_t frames) {
    while (frames > 0) {
        const std::size_t block = std::min(frames, offlineBlockFrames);
        submitPending();
        decoder.decodeNow(block);
        mixer.render(out, block);
        out += block * 2;
        frames -= block;
    }
}

void Engine::adopt(Voice* voice) {
    decoder.add(voice);
}

void Engine::start(Voice* voice) {
    // While the voice is pending or in the mixer, audioDone stays false. Only release() or the
    // mixer's hand-back sets it again.
    voice->audioDone = false;
    pendingStarts.push_back(voice);
    submitPending();
}

void Engine::submitPending() {
    // Voices are submitted in order, stopping at the first the mixer refuses; that voice and the
    // ones after it stay pending for the next call.
    auto handed = std::find_if_not(pendingStarts.begin(), pendingStarts.end(),
                                   [this](Voice* voice) { return mixer.submit(voice); });
    pendingStarts.erase(pendingStarts.begin(), handed);
}

void Engine::release(Voice* voice) {
    if (stopped) {
        return; // exiting: the threads that might still read it are gone or going
    }
    voice->release();
    // A voice the mixer never received will never be handed back, so its audio side is done here.
    if (auto pending = std::find(pendingStarts.begin(), pendingStarts.end(), voice);
        pending != pendingStarts.end()) {
        pendingStarts.erase(pending);
        voice->audioDone = true;
    }
    decoder.remove(voice);
    released.emplace_back(voice);
    collectGarbage();
}

void Engine::collectGarbage() {
    submitPending();
    Voice* handedBack = nullptr;
    while (mixer.takeReleased(handedBack)) {
        handedBack->audioDone = true;
    }
    // A voice is freed only when both flags are set: the mixer has handed it back, or never had
    // it, and the decoder has applied its removal.
    std::erase_if(released, [](const std::unique_ptr<Voice>& voice) {
        return voice->audioDone && voice->decoderDone.load(std::memory_order_acquire);
    });
}

void Engine::poll() {
    // The loss is reported and replaced at most once, since reportedLoss is never cleared.
    if (output && output->isLost() && !reportedLoss) {
        reportedLoss = true;
        core::printLine("The sound device was lost; playing on without sound");
        output->stop();
        output = std::make_unique<ClockedOutput>();
        output->start(mixer);
    }
    collectGarbage();
}

} // namespace audio
