#pragma once

#include "e2e/Processes.h"

#include <map>
#include <memory>
#include <string>

namespace e2e {

// Key C: second row, first column of the grid, which starts under the 47-point status area and
// the top bar: 844 - 47 - 34 points of safe area, less the 49-point tab bar, the 15-point margin,
// the 65-point marble row and the 520-point grid leave it 114. Tiles are 116 points with 10 or 11
// between them.
constexpr int keyCTop = 47 + 114 + 126;
constexpr int keyCX = 68;
constexpr int keyCY = keyCTop + 58;

// How to start the app, where a caller needs more than the build's app with this process's
// environment (XDG folders of its own, an earlier build, its console lines kept quiet).
struct AppLaunch {
    EnvironmentChanges environment;
    std::string binary; // empty: the build's app
    ChildProcess::Output output = ChildProcess::Output::shown;
};

// The real app in a window on an X server of its own, with a D-Bus session of its own and its
// sound recorded to a WAV file. Everything it started ends with it.
class RunningApp {
public:
    explicit RunningApp(const std::string& folder, const AppLaunch& launch = {});

    const std::string& display() const { return displayName; }
    const std::string& window() const { return windowId; }
    const std::string& recordingPath() const { return wavPath; }
    // Environment for commands that talk to the app: its display and its session bus.
    EnvironmentChanges clientEnvironment() const;
    std::map<std::string, int> windowGeometry() const;
    std::string framebufferPath() const { return screen->framebufferPath(); }

    // Clicks at a point of the window, in points from its top left corner.
    int click(int x, int y) const;
    // Ends the app with SIGTERM; its exit status (the session's), or nothing on a timeout.
    std::optional<int> terminate();

private:
    std::unique_ptr<VirtualDisplay> screen;
    std::unique_ptr<ChildProcess> session;
    std::string displayName;
    std::string windowId;
    std::string wavPath;
    std::string busAddress;
};

} // namespace e2e
