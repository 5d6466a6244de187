#pragma once

#include "e2e/Processes.h"

#include <QImage>
#include <QPoint>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace e2e {

// The window's content in points: the phone's safe area, with nothing above it.
constexpr double contentWidth = 390;
constexpr double contentHeight = 763;

// Key C: second row, first column of the grid, which starts under the top bar: 763 points, less
// the 49-point tab bar, the 15-point margin, the 65-point marble row and the 520-point grid leave
// it 114. Tiles are 116 points with 10 or 11 between them.
constexpr double keyCTop = 114 + 126;
constexpr double keyCX = 68;
constexpr double keyCY = keyCTop + 58;
// The tab bar: four items of a quarter of the width each, 49 points high at the bottom.
constexpr double tabBarTop = contentHeight - 49;
constexpr double tabX(int tab) {
    return contentWidth / 8 + tab * contentWidth / 4;
}

// The screen it runs on: its size in pixels and Qt's scale factor for the app (unset when empty).
struct ScreenSetup {
    int width = 800;
    int height = 900;
    std::string qtScaleFactor;
};
inline void PrintTo(const ScreenSetup& setup, std::ostream* out) {
    *out << setup.width << " x " << setup.height << " at scale "
         << (setup.qtScaleFactor.empty() ? "1" : setup.qtScaleFactor);
}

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
    explicit RunningApp(const std::string& folder, const ScreenSetup& screenSetup = {},
                        const AppLaunch& launch = {});

    const std::string& display() const { return displayName; }
    const std::string& window() const { return windowId; }
    const std::string& recordingPath() const { return wavPath; }
    // Environment for commands that talk to the app: its display and its session bus.
    EnvironmentChanges clientEnvironment() const;
    std::map<std::string, int> windowGeometry() const;
    std::string framebufferPath() const { return screen->framebufferPath(); }

    // Where a point of the content shows on the screen, in pixels: the window shows its content
    // as large as fits, keeping its shape, centred in it.
    QPoint screenPixel(double x, double y) const;
    // Clicks at a point of the content.
    int click(double x, double y) const;
    // The screen as it is now.
    QImage screenImage() const;
    // Reads the screen until `shows` holds for it (true), or until `timeout` passes (false).
    bool waitForScreen(const std::function<bool(const QImage&)>& shows,
                       std::chrono::milliseconds timeout = hangGuard) const;
    // Waits until the window shows the live screen's key grid.
    bool waitUntilShown() const;
    // Ends the app with SIGTERM; its exit status (the session's), or nothing on a timeout.
    std::optional<int> terminate() { return endWith(SIGTERM); }
    // Ends the app with a signal of its choice, as terminate() does.
    std::optional<int> endWith(int signalNumber);

private:
    std::unique_ptr<VirtualDisplay> screen;
    std::unique_ptr<ChildProcess> session;
    std::string displayName;
    std::string windowId;
    std::string wavPath;
    std::string busAddress;
    std::map<std::string, int> geometry;
};

} // namespace e2e
