#pragma once

#include "model/Patch.h"
#include "model/UserManager.h"

#include <memory>
#include <optional>
#include <string>

namespace audio {
class AudioPlayer;
}
namespace core {
class Timer;
}

namespace morvella {

// One pad: one patch sounding in one key. It plays its file once and moves its own volume in
// steps of 0.01 toward `destinationVolume`, one step per crossfade interval. Looping is the audio
// manager's work.
//
// While a fade runs, its timer holds the player, so a player that nobody else holds any more goes
// on sounding until its fade ends, and is released then.
class OstraPlayer : public std::enable_shared_from_this<OstraPlayer> {
public:
    // Resolves and opens the audio file of the patch in the key; starts nothing.
    OstraPlayer(std::string keyName, std::shared_ptr<Patch> patchToPlay);

    void setUp(const std::string& keyName, const std::shared_ptr<Patch>& patchToPlay);
    void startFade();
    // One fade step; called by the fade timer.
    void UpdateTimer();

    UserManager& userManager;
    // Empty when the file is missing or cannot be decoded.
    std::shared_ptr<audio::AudioPlayer> player;
    float destinationVolume = 0.0f;
    std::shared_ptr<core::Timer> fadeTimer;
    std::optional<std::string> urlString;
    std::optional<std::string> url;
    std::optional<std::string> key;
    std::shared_ptr<Patch> patch;
};

} // namespace morvella
