#pragma once

#include "model/Patch.h"
#include "playback/OstraPlayer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Timer;
}

namespace morvella {

// Owns the list of sounding pads: starts a patch in a key, fades everything out, pans, and runs
// the loop manager that starts a fresh copy of a pad before its file ends, as long before as a
// fade lasts at the current crossfade value and at least four seconds. Also
// answers the system's remote play and pause commands and publishes what is playing.
//
// The list holds at most the pad started last; pads that left it fade out on their own.
// Main thread only.
class AudioManager {
public:
    static AudioManager& shared();

    void play(const std::string& key, const std::shared_ptr<Patch>& patch);
    void stopAll();
    void updatePan();
    // The loop manager's tick; called by `managingTimer` every 0.01 s.
    void loopingManagingTimer();
    // Starts the loop manager, replacing the timer that ran.
    void scheduleManagingTimer();

    void registerRemoteCommands();
    void updateNowPlayingInfo();
    // Remote command handlers: pause saves and clears the selection and fades out; play restores
    // the saved selection and starts its pad again. They return whether the command succeeded.
    bool remotePause();
    bool remotePlay();

    const std::vector<std::shared_ptr<OstraPlayer>>& playerArray() const { return players; }
    const std::shared_ptr<core::Timer>& managingTimer() const { return loopTimer; }

    std::optional<std::string> tempKey;
    std::shared_ptr<Patch> tempPatch;

private:
    AudioManager() = default;
    void appendPlayer(std::shared_ptr<OstraPlayer> player);
    void emptyPlayerArray();
    void printPlayerArrayCount() const;
    void fadeOut(OstraPlayer& player);
    bool isSounding() const;
    static bool isDueForRestart(const OstraPlayer& player);
    void tellRemoteControls();

    std::vector<std::shared_ptr<OstraPlayer>> players;
    std::shared_ptr<core::Timer> loopTimer;
    bool remoteCommandsRegistered = false;
    // Whether the listed pad sounded when remote controls were last told; the loop manager's tick
    // tells them when its file has ended.
    bool soundingWhenTold = false;
};

} // namespace morvella
