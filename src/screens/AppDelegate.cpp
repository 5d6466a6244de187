/*
 * Sets up the process at launch: it loads the saved user before anything reads it, keeps the
 * screen awake, and puts audio in playback mode.
 */
#include "screens/AppDelegate.h"

#include "model/UserManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/core/Console.h"

namespace morvella {

bool AppDelegate::didFinishLaunching() {
    UserManager& userManager = UserManager::shared();
    userManager.thisUser = userManager.loadUser();

    ui::Application::shared().setIdleTimerDisabled(true);

    // A failure here is only logged, and launch still reports success.
    if (auto error = audio::AudioSession::sharedInstance().setCategoryPlayback()) {
        core::printLine("Error in AVAudio Session" + *error);
    }
    return true;
}

ui::SceneConfiguration AppDelegate::configurationForConnecting(const ui::SceneSession& session,
                                                               const ui::SceneConnectionOptions&) {
    return ui::SceneConfiguration("Default Configuration", session.role());
}

} // namespace morvella
