#pragma once

#include "platform/ui/Scene.h"

#include <functional>
#include <memory>

namespace ui {

// What the app does when the platform has launched it.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Runs once, before the scene connects and the event loop starts; false ends the program.
    virtual bool didFinishLaunching() = 0;
    // The configuration of the scene about to connect; its name selects the scene delegate.
    virtual SceneConfiguration
    configurationForConnecting(const SceneSession& session,
                               const SceneConnectionOptions& options) = 0;
    virtual void didDiscardSceneSessions() {}
};

// The running application: the idle-timer switch. Main thread only.
class Application {
public:
    static Application& shared();

    // Keeps the screen from dimming and locking (a screen-saver inhibit over D-Bus).
    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return idleTimerDisabled; }

private:
    Application() = default;
    bool idleTimerDisabled = false;
};

// The platform's main: makes the Qt application (named "Morvella"), takes the app's data folder
// for this process (one running app per folder: a later start brings the running app's window to
// the front and returns 0 at once, or returns 75 when the running one does not answer), makes
// the media service, makes the delegate and runs its launch, connects the scene
// (SceneConnection, with `manifest` as the application's scene manifest), then runs the event
// loop until the window is closed or the process gets SIGINT or SIGTERM, and disconnects the
// scene. Without a display the app runs with its window offscreen. Fatal errors show in an alert
// before the program ends. Returns the status to exit with.
int applicationMain(int argc, char** argv,
                    const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate,
                    const SceneManifest& manifest);

} // namespace ui
