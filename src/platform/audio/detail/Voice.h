#pragma once

#include "platform/audio/detail/FrameRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class Mp3Decoder;
class Resampler;

// The state of one player shared by three threads (see AudioPlayer.h for what each may do):
// - the main thread opens it, sets its targets, releases it and finally frees it;
// - the decoder thread keeps its ring buffer filled (decodeAhead);
// - the audio thread mixes it (mixInto).
// Each field is written by one thread only; the others read it through atomics.
class Voice {
public:
    static constexpr int engineRate = 48000;
    // Gains move linearly to a new target over this many frames (10 ms).
    static constexpr std::size_t rampFrames = 480;
    // A second decoded ahead: the decoder thread, woken when a quarter of it has been played,
    // may then be late by three quarters of a second (a busy machine, a slow disk) before a
    // voice starves.
    static constexpr std::size_t ringFrames = engineRate;
    static constexpr std::size_t refillFrames = ringFrames / 4;
    // What open() decodes on the calling thread, so play() sounds from the next buffer; the
    // decoder thread fills the rest of the ring.
    static constexpr std::size_t openingFrames = 16384;
    // Frames decoded per step; also the most that a decode step writes in one go.
    static constexpr std::size_t decodeChunkFrames = 4096;

    struct OpenResult {
        std::unique_ptr<Voice> voice;
        std::string error;
    };
    // Main thread: opens the file and fills the ring buffer with its first frames.
    static OpenResult open(const std::string& path);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    double durationSeconds() const { return duration; }
    std::int64_t lengthFrames() const { return totalFrames; } // at the engine rate

    // The gain of a player volume (0..1, clamped): 0 silent, 1 full, equal power in between.
    static float equalPowerGain(float volume);

    // Main thread -> audio thread.
    void setTargetVolume(float volume) { targetVolume.store(volume, std::memory_order_relaxed); }
    void setTargetPan(float pan) { targetPan.store(pan, std::memory_order_relaxed); }
    // The audio thread fades it out over one ramp and then hands it back.
    void release() { released.store(true, std::memory_order_release); }

    // Audio thread -> main thread.
    std::int64_t framesPlayed() const { return played.load(std::memory_order_acquire); }
    bool hasEnded() const { return ended.load(std::memory_order_acquire); }

    // Decoder thread (the main thread when rendering offline): tops the ring buffer up to
    // `wanted` frames (whole chunks, as far as there is room) using `scratch` (decodeChunkFrames
    // stereo frames). Returns true when it decoded anything.
    bool decodeAhead(float* scratch, std::size_t wanted = ringFrames);
    bool isFullyDecoded() const { return decodedAll.load(std::memory_order_acquire); }
    std::size_t framesBuffered() const { return ring.readableFrames(); }

    // Audio thread: adds up to `frames` frames of this voice into `mix`. Returns false once the
    // voice is released and silent; it then mixes nothing more and may be handed back.
    bool mixInto(float* mix, std::size_t frames);
    // Audio thread, after mixInto: true once each time the ring's room has grown to
    // refillFrames since the decoder last topped it up, so that one wake per refill is asked for.
    bool wantsRefill();

    // Main-thread bookkeeping for freeing: set once the audio thread has handed it back (or never
    // had it), and once the decoder thread has dropped it.
    bool audioDone = true;
    std::atomic<bool> decoderDone{false};

private:
    Voice(std::unique_ptr<Mp3Decoder> decoder, int fileRate);
    std::size_t produce(float* scratch, std::size_t room);
    void followTargets(bool isReleased);

    FrameRing ring;
    std::unique_ptr<Mp3Decoder> decoder;
    std::unique_ptr<Resampler> resampler; // none when the file is at the engine rate
    double duration;
    std::int64_t totalFrames;

    std::atomic<float> targetVolume{1.0F};
    std::atomic<float> targetPan{0.0F};
    std::atomic<bool> released{false};
    std::atomic<std::int64_t> played{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> decodedAll{false};
    // Set by the audio thread when it asks for a refill, cleared by the decoder as it starts one.
    // Both sides exchange it, so the decoder either sees the frames played before the ask or
    // the audio thread sees the flag cleared and asks again.
    std::atomic<bool> refillAsked{false};

    // Decoder thread only.
    std::int64_t framesDecoded = 0;
    bool inputEnded = false;

    // Audio thread only.
    bool mixedBefore = false;
    float seenVolume = 0.0F;
    float seenPan = 0.0F;
    bool seenRelease = false;
    float gainLeft = 0.0F;
    float gainRight = 0.0F;
    float targetLeft = 0.0F;
    float targetRight = 0.0F;
    float stepLeft = 0.0F;
    float stepRight = 0.0F;
    std::size_t rampLeft = 0;
    std::int64_t playedFrames = 0;
};

} // namespace audio
