/*
 * Runs the real app on a VirtualDisplay of its own inside its own dbus-run-session, recording its
 * sound to a WAV file. The constructor starts the display and then the session, reads back the bus
 * address, and finds the window and its geometry with xdotool. Content points map to screen pixels
 * through that geometry, and clicks and screen checks go through that mapping. Ending the app
 * signals the app process under the session and then waits for the session's exit.
 */
#include "e2e/RunningApp.h"

#include "e2e/Recordings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string appBinary = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";

// Polls every 50 ms until the file's first line is non-empty; an empty string means the guard ran
// out.
std::string readWhenWritten(const std::string& path) {
    const auto giveUp = std::chrono::steady_clock::now() + hangGuard;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream file(path);
        std::string line;
        if (std::getline(file, line) && !line.empty())
            return line;
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

} // namespace

RunningApp::RunningApp(const std::string& folder, const ScreenSetup& screenSetup,
                       const AppLaunch& launch) {
    std::filesystem::create_directories(folder + "/screen");
    wavPath = folder + "/sound.wav";
    screen =
        std::make_unique<VirtualDisplay>(screenSetup.width, screenSetup.height, folder + "/screen");
    displayName = screen->name();
    // The session's bus address is written out so that clients such as playerctl reach the app.
    const std::string addressFile = folder + "/bus-address";
    // Unsetting DBUS_SESSION_BUS_ADDRESS, QT_QPA_PLATFORM and SDL_AUDIODRIVER keeps this process's
    // values from reaching the app. dbus-run-session then supplies a bus of its own.
    EnvironmentChanges appEnvironment{
        {"DISPLAY", displayName},
        {"MORVELLA_AUDIO_FILE", wavPath},
        {"QT_QPA_PLATFORM", std::nullopt},
        {"SDL_AUDIODRIVER", std::nullopt},
        {"QT_SCALE_FACTOR", screenSetup.qtScaleFactor.empty()
                                ? std::nullopt
                                : std::optional(screenSetup.qtScaleFactor)},
        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        {"MORVELLA_E2E_ADDRESS_FILE", addressFile},
        {"MORVELLA_E2E_APP", launch.binary.empty() ? appBinary : launch.binary}};
    // std::map::insert keeps keys already present, so launch.environment only adds variables not
    // set above.
    appEnvironment.insert(launch.environment.begin(), launch.environment.end());
    // The shell takes its paths from the environment, so no quoting is needed. Its exec makes the
    // app itself the child that endWith looks for by name.
    session = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            "dbus-run-session", "--", "sh", "-c",
            "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$MORVELLA_E2E_ADDRESS_FILE\" "
            "&& exec \"$MORVELLA_E2E_APP\""},
        appEnvironment, std::vector<int>{}, launch.output);
    busAddress = readWhenWritten(addressFile);

    const auto search =
        runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                   {{"DISPLAY", displayName}}, hangGuard);
    // When no window shows, windowId and geometry stay empty, and screenPixel's geometry.at then
    // throws.
    if (search.status == 0) {
        windowId = search.output.substr(0, search.output.find('\n'));
        geometry = windowGeometry();
    }
}

EnvironmentChanges RunningApp::clientEnvironment() const {
    return {{"DISPLAY", displayName}, {"DBUS_SESSION_BUS_ADDRESS", busAddress}};
}

std::map<std::string, int> RunningApp::windowGeometry() const {
    const auto result = runCommand({"xdotool", "getwindowgeometry", "--shell", windowId},
                                   {{"DISPLAY", displayName}});
    std::map<std::string, int> values;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            // Each KEY=value line of xdotool's shell output becomes an entry, such as X, Y, WIDTH
            // and HEIGHT.
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
    }
    return values;
}

QPoint RunningApp::screenPixel(double x, double y) const {
    const double width = geometry.at("WIDTH");
    const double height = geometry.at("HEIGHT");
    // For an 800 x 900 window, the scale is min(800/390, 900/763), about 1.18. That leaves left
    // about 170 and top 0, so the content is centred across.
    const double scale = std::min(width / contentWidth, height / contentHeight);
    const double left = (width - contentWidth * scale) / 2;
    const double top = (height - contentHeight * scale) / 2;
    return {geometry.at("X") + static_cast<int>(left + x * scale),
            geometry.at("Y") + static_cast<int>(top + y * scale)};
}

int RunningApp::click(double x, double y) const {
    const QPoint pixel = screenPixel(x, y);
    return runCommand({"xdotool", "mousemove", std::to_string(pixel.x()), std::to_string(pixel.y()),
                       "click", "1"},
                      {{"DISPLAY", displayName}})
        .status;
}

QImage RunningApp::screenImage() const {
    return readFramebuffer(framebufferPath());
}

bool RunningApp::waitForScreen(const std::function<bool(const QImage&)>& shows,
                               std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The screen is read at least once, even with a zero timeout.
    do {
        if (shows(screenImage()))
            return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool RunningApp::waitUntilShown() const {
    const QColor unlit = tileColour("C_Off");
    // A point 29 points into key C's tile, which starts 10 points from the left. It counts as
    // shown once it is within 0.25 of the unlit picture's colour.
    const QPoint tile = screenPixel(10 + 29, keyCTop + 29);
    return waitForScreen(
        [&](const QImage& shown) { return colourDistance(shown.pixelColor(tile), unlit) < 0.25; });
}

std::optional<int> RunningApp::endWith(int signalNumber) {
    // Only children whose /proc comm is morvella get the signal. The session then ends on its own,
    // and its status is returned.
    for (pid_t child : childrenOf(session->pid())) {
        std::ifstream name("/proc/" + std::to_string(child) + "/comm");
        std::string command;
        name >> command;
        if (command == "morvella")
            kill(child, signalNumber);
    }
    return session->waitForExit(hangGuard);
}

} // namespace e2e
