// The app at rest while a pad sounds, against a yardstick: the real binary under Xvfb (its own,
// unless DISPLAY is set) with its own session bus and SDL's dummy sound device, which paces the
// mixer like a sound card. A click on key C starts slot one's pad; once its fade-in has ended,
// CPU time and each thread's sleeps (voluntary context switches, one per wake) are read from
// /proc over 30 s. The yardstick (a 100 Hz main-thread timer and a 480-frame SDL callback mixing
// one stereo source) runs beside it and is read over the same 30 s, so both see the same machine.
// Both are held to one and the same core while measured: on a shared virtual machine the cost of a
// wake differs between cores by more than between the two programs (two copies of the yardstick,
// each free to move, differed by up to 40% in one round; on one core, by 3%). Each round starts
// both afresh; the figures are medians over the rounds.
//
// Usage: screens_idle_bench [--rounds N] [--app path/to/morvella]   (another build's app, to
// compare with)

#include "BenchSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sched.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto measured = 30s;

std::filesystem::path processFolder(pid_t pid) {
    return "/proc/" + std::to_string(pid);
}

// The CPU time of one thread, from its /proc/<pid>/task/<tid> folder: the scheduler's run time in
// nanoseconds. The utime and stime of `stat` are sampled at the clock tick, which at 1% of a core
// is a few dozen ticks in a window: too coarse to tell 0.9% from 1.1%.
double cpuSeconds(const std::filesystem::path& folder) {
    std::ifstream schedstat(folder / "schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds)
        return nanoseconds / 1e9;
    std::ifstream stat(folder / "stat");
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
    std::ifstream status(processFolder(pid) / "status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct ThreadReading {
    double sleeps = 0; // voluntary context switches
    double cpu = 0;
};

// Each thread's sleeps and CPU time, by a name: "main" for the main thread, its own name
// otherwise, numbered when several threads share one.
std::map<std::string, ThreadReading> readThreads(pid_t pid) {
    const std::filesystem::path tasks = processFolder(pid) / "task";
    std::map<pid_t, std::pair<std::string, ThreadReading>> byId;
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
        byId[id] = {id == pid ? "main" : name, {switches, cpuSeconds(task.path())}};
    }
    std::map<std::string, ThreadReading> byName;
    std::map<std::string, int> seen;
    for (const auto& [id, entry] : byId) {
        const int count = ++seen[entry.first];
        byName[count == 1 ? entry.first : entry.first + " #" + std::to_string(count)] =
            entry.second;
    }
    return byName;
}

// Puts every thread of a process on one core (threads it starts later inherit it).
void holdToCore(pid_t pid, std::size_t core) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(core, &cores);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(processFolder(pid) / "task", error))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores);
}

// The last core this benchmark may run on.
std::size_t measuringCore() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::size_t last = 0;
    for (std::size_t core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &cores))
            last = core;
    }
    return last;
}

struct Reading {
    std::map<std::string, ThreadReading> threads;
    static Reading of(pid_t pid) { return {readThreads(pid)}; }
};

struct ThreadUsage {
    double wakesPerSecond = 0;
    double percentOfCore = 0;
};

struct Usage {
    double percentOfCore = 0;
    std::map<std::string, ThreadUsage> threads; // those that lived through the window
};

Usage usageBetween(const Reading& before, const Reading& after, double seconds) {
    // The whole process is the sum of its threads; one that started in the window counts from 0,
    // one that ended in it is lost (at rest, only pooled threads that had nothing to do end).
    Usage usage;
    for (const auto& [name, thread] : after.threads) {
        const auto earlier = before.threads.find(name);
        const bool lived = earlier != before.threads.end();
        const double cpu = thread.cpu - (lived ? earlier->second.cpu : 0.0);
        usage.percentOfCore += 100.0 * cpu / seconds;
        if (lived) {
            usage.threads[name] = {(thread.sleeps - earlier->second.sleeps) / seconds,
                                   100.0 * cpu / seconds};
        }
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
    const std::size_t core = measuringCore();
    holdToCore(app.pid(), core);
    holdToCore(yardstick.pid(), core);
    std::this_thread::sleep_for(1s);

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

void printThreads(const char* title, const std::vector<Round>& rounds, Usage Round::*which) {
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byThread;
    for (const Round& round : rounds) {
        for (const auto& [name, thread] : (round.*which).threads) {
            byThread[name].first.push_back(thread.wakesPerSecond);
            byThread[name].second.push_back(thread.percentOfCore);
        }
    }
    std::printf("  %s by thread (medians), wakes per second and %% of one core:", title);
    for (const auto& [name, figures] : byThread) {
        std::printf(" %s %.1f/s %.2f%%;", name.c_str(), bench::median(figures.first),
                    bench::median(figures.second));
    }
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
    printThreads("app", measuredRounds, &Round::app);
    printThreads("yardstick", measuredRounds, &Round::yardstick);
    return 0;
}
