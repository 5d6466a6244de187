// The app at rest while a pad sounds: the real binary under Xvfb (its own, unless DISPLAY is
// set) with its own session bus and SDL's dummy sound device, which paces the mixer like a sound
// card. A click on key C starts slot one's pad; once its fade-in has ended, CPU time is read from
// /proc over 30 s (all threads) and resident memory at the end.

#include "BenchSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double user = 0;
    double system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::stod(field);
        if (index == 15)
            system = std::stod(field);
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

} // namespace

int main() {
    for (const char* tool : {"xdotool", "dbus-daemon"}) {
        if (!e2e::commandExists(tool)) {
            std::printf("Idle CPU: skipped, %s is not installed\n", tool);
            return 0;
        }
    }
    bench::XdgFolders folders;
    auto environment = folders.environment();
    std::optional<e2e::VirtualDisplay> display;
    std::string displayName = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    if (displayName.empty()) {
        std::filesystem::create_directories(folders.root / "screen");
        display.emplace(800, 900, (folders.root / "screen").string());
        displayName = display->name();
    }
    bench::SessionBus bus;
    environment["DISPLAY"] = displayName;
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    environment["SDL_AUDIODRIVER"] = "dummy";
    environment["MORVELLA_AUDIO_FILE"] = std::nullopt;
    environment["QT_QPA_PLATFORM"] = std::nullopt;

    e2e::ChildProcess app({std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella"}, environment, {},
                          e2e::ChildProcess::Output::discarded);
    const auto search =
        e2e::runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                        {{"DISPLAY", displayName}}, 30s);
    if (search.status != 0) {
        std::printf("Idle CPU: the window did not appear\n");
        return 1;
    }
    const std::string window = search.output.substr(0, search.output.find('\n'));
    std::this_thread::sleep_for(1s);
    e2e::runCommand({"xdotool", "mousemove", "--window", window, "68", "394", "click", "1"},
                    {{"DISPLAY", displayName}});
    // The fade-in takes 7 s at the default crossfade, the top bar's dissolve 3.5 s.
    std::this_thread::sleep_for(8s);

    std::vector<double> windows;
    const double before = cpuSeconds(app.pid());
    double previous = before;
    for (int second = 5; second <= 30; second += 5) {
        std::this_thread::sleep_for(5s);
        const double now = cpuSeconds(app.pid());
        windows.push_back(100.0 * (now - previous) / 5.0);
        previous = now;
    }
    std::printf("Idle with a pad sounding (SDL dummy device): %.2f%% of one core over 30 s "
                "(median of 5 s windows %.2f%%); resident memory %.1f MB\n",
                100.0 * (previous - before) / 30.0, bench::median(windows),
                residentMegabytes(app.pid()));
    app.signal(SIGTERM);
    app.waitForExit(10s);
    return 0;
}
