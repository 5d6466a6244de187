/*
 * Keeps the current patch and key and turns taps into playback. Choosing a patch while a key is
 * lit restarts the pad in that key, and choosing the lit key again stops it. Any other key starts
 * the current patch there. Every change goes through the setters, so the screens are notified.
 */
#include "playback/SelectionManager.h"

#include "model/Notifications.h"
#include "platform/core/NotificationCenter.h"

namespace morvella {
namespace {

void post(const char* name) {
    core::NotificationCenter::defaultCenter().post(name);
}

} // namespace

SelectionManager& SelectionManager::shared() {
    static SelectionManager* instance = new SelectionManager();
    return *instance;
}

SelectionManager::SelectionManager() : audioManager(AudioManager::shared()) {
}

void SelectionManager::setCurrentPatch(std::shared_ptr<Patch> newPatch) {
    patch = std::move(newPatch);
    post(notifications::updateTopBar);
    post(notifications::updateMarbles);
}

void SelectionManager::setCurrentKey(std::optional<std::string> newKey) {
    key = std::move(newKey);
    post(notifications::updateTopBar);
    post(notifications::updateKeys);
}

void SelectionManager::selectPatch(const std::shared_ptr<Patch>& newPatch) {
    if (key) {
        // The previous pad fades out before the new one starts, and the loop timer is replaced so
        // that it manages the new pad.
        audioManager.stopAll();
        audioManager.play(*key, newPatch);
        audioManager.scheduleManagingTimer();
        post(notifications::updateTopBar);
    }
    setCurrentPatch(newPatch);
}

void SelectionManager::selectKey(const std::string& newKey) {
    if (!patch)
        return;
    // Without a patch the tap was ignored above; tapping the lit key again fades the pad out and
    // clears the key.
    if (key && *key == newKey) {
        audioManager.stopAll();
        setCurrentKey(std::nullopt);
        return;
    }
    setCurrentKey(newKey);
    audioManager.stopAll();
    audioManager.play(newKey, patch);
    audioManager.scheduleManagingTimer();
}

} // namespace morvella
