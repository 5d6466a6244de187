#pragma once

#include "platform/audio/detail/DecodeService.h"
#include "platform/audio/detail/Mixer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace audio {

class Output;
class Voice;

// The process's one audio engine: the mixer, the decoder service, the output, and the freeing of
// released voices. Main thread only.
//
// It is made on first use and never destroyed (players held by other long-lived objects may be
// released at any time during exit); at exit the output and the decoder thread are stopped and
// voices released after that are left to the operating system. Before the real-time output
// closes, at exit or on a fatal error, the mix fades to silence (ClosingFade).
class Engine {
public:
    static Engine& shared();

    enum class Mode { none, offline, realTime };
    Mode mode() const { return currentMode; }

    // The offline renderer: no threads; renderOffline() mixes on the caller's thread.
    void useOffline();
    // MORVELLA_AUDIO_FILE's WAV file, else the SDL device; on failure the error text, and the mix
    // runs on the real clock without sound. Later calls return the first result.
    std::optional<std::string> openRealTimeOutput();

    // Offline mode: decodes what the frames need, then mixes them.
    void renderOffline(float* output, std::size_t frames);

    // Players.
    void adopt(Voice* voice);   // opened: its decoding starts
    void start(Voice* voice);   // played: handed to the audio thread
    void release(Voice* voice); // its player is gone: faded, handed back, then freed

    // Frees voices that every thread has let go of. Cheap when there is nothing to do.
    void collectGarbage();
    // Released voices not yet freed.
    std::size_t voicesAwaitingFree() const { return released.size(); }
    // Real-time mode: notices a lost device (and carries on silently), then collects garbage.
    void poll();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

private:
    Engine();
    void shutdown();
    // Any thread: fades the mix out and waits until the audio thread has rendered the fade, or
    // until a bound passes when it does not render (a stalled device, or a call on the audio
    // thread itself).
    void fadeToSilence();
    void submitPending();

    Mode currentMode = Mode::none;
    std::optional<std::string> openError;
    Mixer mixer;
    DecodeService decoder;
    std::unique_ptr<Output> output;
    bool stopped = false;
    bool reportedLoss = false;
    std::vector<Voice*> pendingStarts; // the hand-over queue was full
    std::vector<std::unique_ptr<Voice>> released;
};

} // namespace audio
