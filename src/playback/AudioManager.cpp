#include "playback/AudioManager.h"

#include "model/StoredValues.h"
#include "model/UserManager.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Console.h"
#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"
#include "playback/SelectionManager.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace morvella {
namespace {

constexpr double managingIntervalSeconds = 0.01;
constexpr long shortestLeadHundredths = 400;
constexpr double fadeStepsPerFade = 100;

long hundredths(double seconds) {
    return std::lround(seconds * 100.0);
}

// How long before its end a pad starts its next copy: long enough for the old copy's fade-out
// (100 steps of the crossfade value) to finish inside its file, and never less than four seconds.
// A copy whose file ran out mid-fade would drop out of the mix in the middle of the crossfade.
long restartLeadHundredths() {
    const double secondsPerStep = usableCrossFade(UserManager::shared().thisUser->crossFade);
    return std::max(shortestLeadHundredths, hundredths(fadeStepsPerFade * secondsPerStep));
}

} // namespace

AudioManager& AudioManager::shared() {
    static AudioManager* instance = new AudioManager();
    return *instance;
}

void AudioManager::printPlayerArrayCount() const {
    core::printLine("-------------playerArray updated, " + std::to_string(players.size()));
}

void AudioManager::appendPlayer(std::shared_ptr<OstraPlayer> player) {
    players.push_back(std::move(player));
    printPlayerArrayCount();
}

void AudioManager::emptyPlayerArray() {
    players.clear();
    printPlayerArrayCount();
    tellRemoteControls();
}

void AudioManager::fadeOut(OstraPlayer& player) {
    player.destinationVolume = 0.0f;
    player.startFade();
}

void AudioManager::play(const std::string& key, const std::shared_ptr<Patch>& patch) {
    auto player = std::make_shared<OstraPlayer>(key, patch);
    appendPlayer(player);
    if (player->player) {
        player->player->setVolume(0.0f);
        player->player->setPan(UserManager::shared().panValue());
    }
    player->destinationVolume = 1.0f;
    if (player->player)
        player->player->play();
    player->startFade();
    updateNowPlayingInfo();
    registerRemoteCommands();
    tellRemoteControls();
}

void AudioManager::stopAll() {
    const auto onEntry = players;
    for (const auto& player : onEntry) {
        fadeOut(*player);
        emptyPlayerArray();
    }
}

void AudioManager::updatePan() {
    for (const auto& player : players) {
        if (player->player)
            player->player->setPan(UserManager::shared().panValue());
    }
}

// The first tick at or past the restart point restarts the pad: a tick that falls late must not
// let the pad run out in the middle of a song. The restarted player leaves the list, so each
// player restarts once. A file no longer than the lead never restarts: at a restart point of 0
// every fresh copy would restart again on its first tick.
bool AudioManager::isDueForRestart(const OstraPlayer& player) {
    if (!player.player || !player.player->isPlaying())
        return false;
    const long position = hundredths(player.player->currentTime());
    const long restartAt = hundredths(player.player->duration()) - restartLeadHundredths();
    return restartAt > 0 && position >= restartAt;
}

void AudioManager::loopingManagingTimer() {
    // Nearly every tick restarts nothing; the list is copied only when a restart will change it.
    if (std::any_of(players.begin(), players.end(),
                    [](const auto& player) { return isDueForRestart(*player); })) {
        const auto onEntry = players;
        for (const auto& player : onEntry) {
            if (!isDueForRestart(*player))
                continue;
            core::printLine("-------------LOOP--------------");
            const std::string key = player->key.value_or("");
            const auto patch = player->patch;
            fadeOut(*player);
            emptyPlayerArray();
            play(key, patch);
        }
    }
    // A pad whose file ended without a restart (one no longer than the lead) falls silent here.
    if (isSounding() != soundingWhenTold)
        tellRemoteControls();
}

void AudioManager::scheduleManagingTimer() {
    if (loopTimer)
        loopTimer->invalidate();
    loopTimer = core::Timer::scheduledRepeating(managingIntervalSeconds,
                                                [this] { loopingManagingTimer(); });
}

bool AudioManager::isSounding() const {
    return !players.empty() && players.front()->player && players.front()->player->isPlaying();
}

void AudioManager::registerRemoteCommands() {
    if (remoteCommandsRegistered)
        return;
    remoteCommandsRegistered = true;
    auto& commandCenter = media::RemoteCommandCenter::shared();
    commandCenter.addPlayHandler([this] {
        return remotePlay() ? media::CommandStatus::success : media::CommandStatus::commandFailed;
    });
    commandCenter.addPauseHandler([this] {
        return remotePause() ? media::CommandStatus::success : media::CommandStatus::commandFailed;
    });
    // Playing while the listed pad sounds. Play is offered while it sounds (a remote play then
    // has no effect) or once a remote pause saved a patch and a key; otherwise the play handler
    // would only fail. Pause is offered while the pad sounds: when silent, a pause has no effect.
    commandCenter.setPlayerStateSource([this] {
        const bool sounding = isSounding();
        return media::PlayerState{sounding ? media::PlaybackStatus::playing
                                           : media::PlaybackStatus::paused,
                                  sounding || (tempKey && tempPatch), sounding};
    });
}

// Remote controls read the state once the running operation is done, so the steps of a key
// change (the list emptied, then the new pad) are not announced one by one.
void AudioManager::tellRemoteControls() {
    soundingWhenTold = isSounding();
    media::RemoteCommandCenter::shared().playerStateChanged();
}

bool AudioManager::remotePause() {
    auto& selection = SelectionManager::shared();
    tempKey = selection.currentKey();
    tempPatch = selection.currentPatch();
    tellRemoteControls();
    selection.setCurrentPatch(nullptr);
    selection.setCurrentKey(std::nullopt);
    stopAll();
    return true;
}

bool AudioManager::remotePlay() {
    if (!tempKey || !tempPatch)
        return false;
    auto& selection = SelectionManager::shared();
    selection.setCurrentPatch(tempPatch);
    selection.setCurrentKey(tempKey);
    stopAll();
    play(*tempKey, tempPatch);
    scheduleManagingTimer();
    return true;
}

void AudioManager::updateNowPlayingInfo() {
    if (players.empty() || !players.front()->patch)
        return;
    const auto& patch = players.front()->patch;
    media::NowPlayingInfo info;
    info.title = patch->name;
    if (auto size = core::Image::pngSize(patch->marbleSelectedImage)) {
        info.artworkPng = patch->marbleSelectedImage;
        std::tie(info.artworkWidth, info.artworkHeight) = *size;
    }
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

} // namespace morvella
