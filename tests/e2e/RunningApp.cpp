#include "e2e/RunningApp.h"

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

std::string readWhenWritten(const std::string& path) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        std::ifstream file(path);
        std::string line;
        if (std::getline(file, line) && !line.empty())
            return line;
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

} // namespace

RunningApp::RunningApp(const std::string& folder, const AppLaunch& launch) {
    std::filesystem::create_directories(folder + "/screen");
    wavPath = folder + "/sound.wav";
    screen = std::make_unique<VirtualDisplay>(800, 900, folder + "/screen");
    displayName = screen->name();
    // The session's bus address is written out so that clients such as playerctl reach the app.
    const std::string addressFile = folder + "/bus-address";
    EnvironmentChanges appEnvironment{
        {"DISPLAY", displayName},
        {"MORVELLA_AUDIO_FILE", wavPath},
        {"QT_QPA_PLATFORM", std::nullopt},
        {"SDL_AUDIODRIVER", std::nullopt},
        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        {"MORVELLA_E2E_ADDRESS_FILE", addressFile},
        {"MORVELLA_E2E_APP", launch.binary.empty() ? appBinary : launch.binary}};
    appEnvironment.insert(launch.environment.begin(), launch.environment.end());
    session = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            "dbus-run-session", "--", "sh", "-c",
            "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$MORVELLA_E2E_ADDRESS_FILE\" "
            "&& exec \"$MORVELLA_E2E_APP\""},
        appEnvironment, std::vector<int>{}, launch.output);
    busAddress = readWhenWritten(addressFile);

    const auto search =
        runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                   {{"DISPLAY", displayName}}, 30s);
    if (search.status == 0)
        windowId = search.output.substr(0, search.output.find('\n'));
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
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
    }
    return values;
}

int RunningApp::click(int x, int y) const {
    return runCommand({"xdotool", "mousemove", "--window", windowId, std::to_string(x),
                       std::to_string(y), "click", "1"},
                      {{"DISPLAY", displayName}})
        .status;
}

std::optional<int> RunningApp::terminate() {
    for (pid_t child : childrenOf(session->pid())) {
        std::ifstream name("/proc/" + std::to_string(child) + "/comm");
        std::string command;
        name >> command;
        if (command == "morvella")
            kill(child, SIGTERM);
    }
    return session->waitForExit(15s);
}

} // namespace e2e
