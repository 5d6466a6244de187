#pragma once

#include <optional>
#include <string>

namespace audio {

// The app's audio session: choosing the playback category opens the sound output. Main thread.
//
// The output is, in order of precedence:
// - the offline renderer, when a test has installed it (OfflineOutput::install);
// - a WAV file written in real time, when the environment variable MORVELLA_AUDIO_FILE names one
//   (float stereo 48 kHz; the header's sizes are valid after every block written, so a reader may
//   open the file while it grows);
// - the sound device through SDL2 (480-frame buffers at 48 kHz, stream role "music").
// When none can be opened, the error text is returned and the app runs on silently: the mixer
// then runs on the real clock without a device, so players advance exactly as they would with
// sound. A device that is lost later is reported on the console once and replaced the same way.
class AudioSession {
public:
    static AudioSession& sharedInstance();

    // Opens the output once; later calls return the first call's result. Returns the error text
    // when no output could be opened.
    std::optional<std::string> setCategoryPlayback();

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

private:
    AudioSession() = default;
};

} // namespace audio
