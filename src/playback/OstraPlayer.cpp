#include "playback/OstraPlayer.h"

#include "model/StoredValues.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Bundle.h"
#include "platform/core/Console.h"
#include "platform/core/Timer.h"

#include <cmath>

namespace morvella {

OstraPlayer::OstraPlayer(std::string keyName, std::shared_ptr<Patch> patchToPlay)
    : userManager(UserManager::shared()), key(std::move(keyName)), patch(std::move(patchToPlay)) {
    setUp(*key, patch);
}

void OstraPlayer::setUp(const std::string& keyName, const std::shared_ptr<Patch>& patchToPlay) {
    if (!patchToPlay)
        return;
    urlString = patchToPlay->name.get() + "_" + keyName;
    url = core::Bundle::main().pathForResource(*urlString, "mp3");
    if (!url) {
        core::printLine("Nope");
        return;
    }
    auto opened = audio::AudioPlayer::open(*url);
    if (!opened.player) {
        // A damaged file silences its own pad, as a missing one does: one bad file must not end
        // the set.
        core::printLine("Silent pad " + *urlString + ": " + opened.error);
        return;
    }
    player = std::move(opened.player);
}

void OstraPlayer::startFade() {
    const double intervalSeconds = usableCrossFade(userManager.thisUser->crossFade);
    if (fadeTimer)
        fadeTimer->invalidate();
    fadeTimer = core::Timer::scheduledRepeating(
        intervalSeconds, [self = shared_from_this()] { self->UpdateTimer(); });
}

void OstraPlayer::UpdateTimer() {
    if (!player) {
        // Nothing to fade: let the timer go, and the player with it.
        fadeTimer->invalidate();
        return;
    }
    // Rounding to hundredths absorbs the error that 32-bit steps of 0.01 build up, so the
    // comparison meets the target exactly.
    const float rounded = std::roundf(player->volume() * 100.0f) / 100.0f;
    if (rounded == destinationVolume) {
        fadeTimer->invalidate();
        core::printLine(destinationVolume == 0.0f ? "invalidate out" : "invalidate");
    } else if (destinationVolume <= rounded && rounded <= 1.0f) {
        player->setVolume(player->volume() - 0.01f);
    } else if (0.0f <= rounded && rounded <= destinationVolume) {
        player->setVolume(player->volume() + 0.01f);
    } else {
        core::printLine("default");
    }
}

} // namespace morvella
