#pragma once

#include <functional>
#include <memory>

namespace ui {

// What the app does when the platform has launched it.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Runs once, before the event loop starts; false ends the program.
    virtual bool didFinishLaunching() = 0;
};

// The running application: the event loop, the idle-timer switch and the end on SIGINT/SIGTERM.
// Main thread only.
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

// The platform's main: makes the Qt application, the media service, the delegate, runs its launch
// and then the event loop until the app is closed or gets SIGINT or SIGTERM. Returns the status
// to exit with.
int applicationMain(int argc, char** argv,
                    const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace ui
