// The app at rest while a pad sounds, against a yardstick: the real binary under Xvfb (its own,
// unless DISPLAY is set) with its own session bus and SDL's dummy sound device, which paces the
// mixer like a sound card. A click on key C starts slot one's pad; once its fade-in has ended,
// CPU time and each thread's sleeps (voluntary context switches, one per wake) are read from
// /proc over 30 s. The yardstick (a 100 Hz main-thread timer and a 480-frame SDL callback mixing
// one stereo source) runs beside it and is read over the same 30 s, so both see the same machine.
// Each round starts both afresh; the figures are medians over the rounds.
//
// Usage: screens_idle_bench [--rounds N] [--app path/to/morvella]   (another build's app, to
// compare with)

#include "BenchSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto measured = 30s;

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

// Each thread's voluntary context switches, by a name: "main" for the main thread, its own name
// otherwise, numbered when several threads share one.
std::map<std::string, double> sleepsByThread(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::map<pid_t, std::pair<std::string, double>> byId;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const pid_t id = std::stoi(task.path().filename().string());
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        std::ifstream status(task.path() / "status");
        double switches = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches = std::stod(line.substr(line.find(':') + 1));
        }
        byId[id] = {id == pid ? "main" : name, switches};
    }
    std::map<std::string, double> byName;
    std::map<std::string, int> seen;
    for (const auto& [id, entry] : byId) {
        const int count = ++seen[entry.first];
        byName[count == 1 ? entry.first : entry.first + " #" + std::to_string(count)] =
            entry.second;
    }
    return byName;
}

struct Reading {
    double cpu = 0;
    std::map<std::string, double> sleeps;
    static Reading of(pid_t pid) { return {cpuSeconds(pid), sleepsByThread(pid)}; }
};

struct Usage {
    double percentOfCore = 0;
    std::map<std::string, double> wakesPerSecond; // threads that lived through the window
};

Usage usageBetween(const Reading& before, const Reading& after, double seconds) {
    Usage usage{100.0 * (after.cpu - before.cpu) / seconds, {}};
    for (const auto& [name, sleeps] : after.sleeps) {
        if (auto earlier = before.sleeps.find(name); earlier != before.sleeps.end())
            usage.wakesPerSecond[name] = (sleeps - earlier->second) / seconds;
    }
    return usage;
}

struct Round {
    Usage app;
    Usage yardstick;
    double residentMegabytes = 0;
};

std::optional<Round> measureRound(const std::string& appPath, const e2e::EnvironmentChanges& base,
                                  const std::string& displayName) {
    e2e::ChildProcess app({appPath}, base, {}, e2e::ChildProcess::Output::discarded);
    e2e::ChildProcess yardstick({MORVELLA_IDLE_YARDSTICK}, base, {},
                                e2e::ChildProcess::Output::discarded);
    const auto search =
        e2e::runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                        {{"DISPLAY", displayName}}, 30s);
    if (search.status != 0)
        return std::nullopt;
    const std::string window = search.output.substr(0, search.output.find('\n'));
    std::this_thread::sleep_for(1s);
    e2e::runCommand({"xdotool", "mousemove", "--window", window, "68", "394", "click", "1"},
                    {{"DISPLAY", displayName}});
    // The fade-in takes 7 s at the default crossfade, the top bar's dissolve 3.5 s.
    std::this_thread::sleep_for(8s);

    const Reading appBefore = Reading::of(app.pid());
    const Reading yardstickBefore = Reading::of(yardstick.pid());
    std::this_thread::sleep_for(measured);
    const Reading appAfter = Reading::of(app.pid());
    const Reading yardstickAfter = Reading::of(yardstick.pid());
    const double seconds = std::chrono::duration<double>(measured).count();
    Round round{usageBetween(appBefore, appAfter, seconds),
                usageBetween(yardstickBefore, yardstickAfter, seconds),
                residentMegabytes(app.pid())};
    app.signal(SIGTERM);
    yardstick.signal(SIGTERM);
    app.waitForExit(10s);
    yardstick.waitForExit(10s);
    return round;
}

void printWakes(const char* title, const std::vector<Round>& rounds, Usage Round::*which) {
    std::map<std::string, std::vector<double>> byThread;
    for (const Round& round : rounds) {
        for (const auto& [name, rate] : (round.*which).wakesPerSecond)
            byThread[name].push_back(rate);
    }
    std::printf("  %s, wakes per second by thread (median):", title);
    for (const auto& [name, rates] : byThread)
        std::printf(" %s %.1f;", name.c_str(), bench::median(rates));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::string appPath = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(argv[index + 1]));
        else if (option == "--app")
            appPath = argv[index + 1];
    }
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

    std::vector<Round> measuredRounds;
    std::vector<double> appPercents;
    std::vector<double> yardstickPercents;
    std::vector<double> ratios;
    std::vector<double> resident;
    for (int index = 1; index <= rounds; ++index) {
        const auto round = measureRound(appPath, environment, displayName);
        if (!round) {
            std::printf("Idle CPU: the window did not appear\n");
            return 1;
        }
        std::printf("  round %d: app %.2f%%, yardstick %.2f%%, ratio %.2f\n", index,
                    round->app.percentOfCore, round->yardstick.percentOfCore,
                    round->app.percentOfCore / round->yardstick.percentOfCore);
        measuredRounds.push_back(*round);
        appPercents.push_back(round->app.percentOfCore);
        yardstickPercents.push_back(round->yardstick.percentOfCore);
        ratios.push_back(round->app.percentOfCore / round->yardstick.percentOfCore);
        resident.push_back(round->residentMegabytes);
    }
    std::printf("Idle with a pad sounding (SDL dummy device), median of %d rounds of 30 s: app "
                "%.2f%% of one core, yardstick %.2f%%, ratio %.2f (goal at most 1.2); resident "
                "memory %.1f MB\n",
                rounds, bench::median(appPercents), bench::median(yardstickPercents),
                bench::median(ratios), bench::median(resident));
    printWakes("app", measuredRounds, &Round::app);
    printWakes("yardstick", measuredRounds, &Round::yardstick);
    return 0;
}
