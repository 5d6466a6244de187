/*
 * Wraps one Voice for use on the main thread. open() checks that the path is a file, lets Voice
 * decode it, hands the voice to the shared Engine and wraps the pointer. The setters store each
 * value and pass it on to the voice. play() queues the voice in the engine. The destructor hands
 * the voice back to the engine, which frees it.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/detail/Engine.h"
#include "platform/audio/detail/Voice.h"

#include <algorithm>
#include <filesystem>

namespace audio {

AudioPlayer::OpenResult AudioPlayer::open(const std::string& path) {
    Engine& engine = Engine::shared();
    // Only the first player opened while no output exists opens the real-time output. After
    // OfflineOutput::install the mode is already offline, so this step is skipped.
    if (engine.mode() == Engine::Mode::none) {
        AudioSession::sharedInstance().setCategoryPlayback();
    }
    std::error_code error;
    // The error_code overload returns false for a missing or unreadable path instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {nullptr, path + ": no such file"};
    }
    auto opened = Voice::open(path);
    if (!opened.voice) {
        return {nullptr, opened.error};
    }
    // From here the player keeps only a raw pointer; Engine::release later takes ownership and
    // frees the voice.
    Voice* voice = opened.voice.release();
    engine.adopt(voice);
    return {std::shared_ptr<AudioPlayer>(new AudioPlayer(voice)), {}};
}

// The defaults 1 and 0 are pushed to the voice, so its targets match volume() and pan() before any
// setter runs.
AudioPlayer::AudioPlayer(Voice* voiceValue) : voice(voiceValue) {
    voice->setTargetVolume(volumeValue);
    voice->setTargetPan(panValue);
}

AudioPlayer::~AudioPlayer() {
    Engine::shared().release(voice);
}

void AudioPlayer::play() {
    // Later calls return here, so a voice is handed to the engine at most once.
    if (started) {
        return;
    }
    started = true;
    Engine::shared().start(voice);
}

bool AudioPlayer::isPlaying() const {
    return started && !voice->hasEnded();
}

float AudioPlayer::volume() const {
    return volumeValue;
}

void AudioPlayer::setVolume(float volume) {
    volumeValue = volume;
    voice->setTargetVolume(volume);
}

float AudioPlayer::pan() const {
    return panValue;
}

void AudioPlayer::setPan(float pan) {
    panValue = pan;
    voice->setTargetPan(pan);
}

double AudioPlayer::currentTime() const {
    // The clock is output frames over the engine rate: 24000 frames give 0.5 s. The min keeps it
    // from passing durationSeconds().
    return std::min(static_cast<double>(voice->framesPlayed()) / Voice::engineRate,
                    voice->durationSeconds());
}

double AudioPlayer::duration() const {
    return voice->durationSeconds();
}

} // namespace audio
