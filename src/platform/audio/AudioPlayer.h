#pragma once

#include <memory>
#include <string>

// Platform audio: file players mixed into one float stereo stream at 48 kHz.
//
// Threads and what each may do
// - Main thread: everything public here (AudioPlayer, AudioSession, OfflineOutput). Players are
//   opened, started, changed and released there; buffers of released players are freed there.
// - Decoder thread: reads and decodes files ahead of the sound into each player's ring buffer,
//   resampling to 48 kHz on the way. It may lock (its own inbox), allocate and read files.
// - Audio thread (the SDL callback, the WAV writer's thread, or the main thread itself when the
//   offline renderer runs on the virtual clock): mixes. The audio thread never takes a lock,
//   allocates or frees memory, reads a file, touches Qt or SQLite, or logs. A lock could be held
//   by a thread that the scheduler has put to sleep, an allocator may lock or page, a file may
//   wait on a disk: any of them can stall a callback past its deadline, which is heard as a
//   drop-out. So:
//   - players reach it, and come back from it to be freed, through fixed-size single-producer
//     single-consumer queues allocated before it runs;
//   - volume and pan reach it through atomics; it ramps the gains per sample over 10 ms from the
//     last value, so a 0.01 volume step (or a jittery timer) is never heard as a step;
//   - its ring buffers and scratch memory are sized when a player is opened, never in the callback;
//   - a player whose decoding has fallen behind sounds silence for the missing frames rather than
//     waiting, and resumes where it was;
//   - it wakes the decoder when a ring has room for a refill (once per quarter of a second of a
//     player's sound) with sem_post, which takes no lock and never waits.
//   - before the output closes (at exit, or on a fatal error) it is asked through an atomic to fade
//     the mix to silence, and answers through an atomic and sem_post; the closing thread waits
//     for that answer with a bound, so an audio thread that no longer renders holds up no quit.
namespace audio {

class Voice;

// A file player: plays one MP3 file once from its start, at a volume and pan that may change
// while it sounds. Main thread only.
//
// States: opened (silent, position 0) -> play() -> playing -> the last frame of the file has been
// rendered -> ended (silent; position stays at the duration). A player plays once: play() on a
// player that has started already does nothing.
//
// Ownership: the caller owns the player. Releasing it ends its sound (within one 10 ms ramp); its
// buffers are freed later on the main thread, never on the audio thread.
class AudioPlayer {
public:
    struct OpenResult {
        std::shared_ptr<AudioPlayer> player; // null when the file could not be opened
        std::string error;                   // empty on success
    };

    // Opens the file (its exact length from the LAME tag, or by counting its frames when it has
    // none) and decodes its first third of a second, so play() sounds from the next buffer. An
    // error for a missing file and for a file that exists but cannot be decoded. Opens the default
    // output when none is open yet.
    static OpenResult open(const std::string& path);

    // Starts from the beginning; the player stops by itself at the end of its file.
    void play();

    // True from play() until the mixer has rendered the file's last frame.
    bool isPlaying() const;

    // 0 silent .. 1 full. volume() returns exactly the last value given. The sound uses it
    // clamped to 0..1 on an equal-power curve, gain = sin(volume * pi/2): a player at v and
    // another at 1 - v keep the loudness of one, so a crossfade between two pads does not dip.
    float volume() const;
    void setVolume(float volume);

    // -1 left .. 1 right, constant-power: 0 gives both channels cos(pi/4) ~ 0.707 of the signal.
    float pan() const;
    void setPan(float pan);

    // Seconds of the file rendered so far: output frames played / 48000. With the offline renderer
    // it is exact to the frame for the virtual time advanced since play().
    double currentTime() const;

    // The file's exact length in seconds: its gapless sample count / its sample rate.
    double duration() const;

    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

private:
    explicit AudioPlayer(Voice* voice);
    Voice* voice; // shared with the engine's threads; the engine frees it after release
    float volumeValue = 1.0F;
    float panValue = 0.0F;
    bool started = false;
};

} // namespace audio
