// How far the real app's sound falls while one pad hands over to the next: at a key change (C to
// D, same patch) and at the loop restart of the pad in D, at crossfade values 0.03, 0.07 and
// 0.15, measured on the app's own recording (MORVELLA_AUDIO_FILE).
//
//   playback_crossfade_bench [--app PATH]
//
// Each pace runs in an app of its own (an Xvfb, a session bus and XDG folders of its own; the
// three run side by side, for about two minutes). Levels are the RMS of both channels over 1 s
// windows, every 0.1 s. A pad's normal low is the 5th percentile of its steady windows; a dip is
// how far the lowest window of a change falls below the lower normal low of the pads involved
// (negative: it never fell below). Also printed: the lowest 400 ms window of the change against
// the median of the pad's steady 400 ms windows.

#include "BenchSupport.h"
#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "model/UserManager.h"
#include "platform/core/Bundle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

void sleepUntilRecorded(const std::string& wav, double seconds) {
    while (e2e::recordedSeconds(wav) < seconds)
        std::this_thread::sleep_for(50ms);
}

struct Levels {
    const e2e::Recording& recording;

    double db(double fromSeconds, double toSeconds) const {
        const auto first = static_cast<std::size_t>(fromSeconds * recording.sampleRate);
        const auto last = std::min(static_cast<std::size_t>(toSeconds * recording.sampleRate),
                                   recording.samples.size() / 2);
        double sum = 0;
        for (std::size_t i = 2 * first; i < 2 * last; ++i)
            sum += static_cast<double>(recording.samples[i]) * recording.samples[i];
        return 10 * std::log10(sum / static_cast<double>(2 * (last - first)) + 1e-20);
    }

    // Windows of `length` seconds, every 0.1 s, whose centres lie in [from, to].
    std::vector<double> windows(double from, double to, double length) const {
        std::vector<double> levels;
        for (double centre = from; centre <= to; centre += 0.1)
            levels.push_back(db(centre - length / 2, centre + length / 2));
        return levels;
    }
};

struct Figures {
    double keyChangeDip = 0;
    double restartDip = 0;
    double keyChangeBelowMedian = 0;
    double restartBelowMedian = 0;
    std::string problem;
};

double lowest(const std::vector<double>& levels) {
    return *std::min_element(levels.begin(), levels.end());
}

Figures measure(float crossfade, const std::string& self, const std::string& app) {
    Figures figures;
    const bench::XdgFolders xdg;
    const auto prepared = e2e::runCommand({self, "--prepare-library", std::to_string(crossfade)},
                                          xdg.environment(), 60s);
    if (prepared.status != 0) {
        figures.problem = "the library could not be prepared";
        return figures;
    }
    const double fadeSeconds = 100 * crossfade;
    double keyC = 0, keyD = 0;
    e2e::Recording recording;
    {
        e2e::RunningApp running((xdg.root / "app").string(), {},
                                {xdg.environment(), app, e2e::ChildProcess::Output::discarded});
        if (running.window().empty()) {
            figures.problem = "no window titled Morvella";
            return figures;
        }
        const std::string wav = running.recordingPath();
        sleepUntilRecorded(wav, 1.0);
        running.click(e2e::keyCX, e2e::keyCY);
        keyC = e2e::recordedSeconds(wav);
        sleepUntilRecorded(wav, keyC + fadeSeconds + 15);
        // Key D: the third tile of key C's row.
        running.click(e2e::keyCX + 254, e2e::keyCY);
        keyD = e2e::recordedSeconds(wav);
        // Past the restart of the pad in D (at most 56 s after it started) and its fade-in.
        sleepUntilRecorded(wav, keyD + 56 + fadeSeconds + 4);
        running.terminate();
        recording = e2e::readFloatWav(wav);
    }
    const Levels levels{recording};
    const double endSeconds =
        static_cast<double>(recording.samples.size() / 2) / recording.sampleRate;

    // Steady stretches: C after its fade-in until the click on D; D after its fade-in until 40 s
    // into its file, before any restart rule starts its next copy.
    const auto steadyC = levels.windows(keyC + fadeSeconds + 0.6, keyD - 0.6, 1.0);
    const auto steadyD = levels.windows(keyD + fadeSeconds + 0.6, keyD + 40, 1.0);
    const double lowC = bench::percentile(steadyC, 0.05);
    const double lowD = bench::percentile(steadyD, 0.05);
    figures.keyChangeDip =
        std::min(lowC, lowD) - lowest(levels.windows(keyD, keyD + fadeSeconds, 1.0));
    figures.restartDip = lowD - lowest(levels.windows(keyD + 40, endSeconds - 0.5, 1.0));

    const double medianC = bench::median(levels.windows(keyC + fadeSeconds + 0.6, keyD - 0.6, 0.4));
    const double medianD = bench::median(levels.windows(keyD + fadeSeconds + 0.6, keyD + 40, 0.4));
    figures.keyChangeBelowMedian =
        std::min(medianC, medianD) - lowest(levels.windows(keyD, keyD + fadeSeconds, 0.4));
    figures.restartBelowMedian = medianD - lowest(levels.windows(keyD + 40, endSeconds - 0.2, 0.4));
    return figures;
}

// Runs in a child with the run's XDG folders: the library the app will load, at this pace.
int prepareLibrary(float crossfade) {
    core::Bundle::setMainResourceRoot(MORVELLA_TEST_RESOURCES);
    auto& users = morvella::UserManager::shared();
    users.thisUser = users.loadUser();
    users.setCrossfade(crossfade);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--prepare-library")
        return prepareLibrary(std::strtof(argv[2], nullptr));
    std::string app = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";
    if (argc == 3 && std::string(argv[1]) == "--app")
        app = argv[2];
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"}) {
        if (!e2e::commandExists(tool)) {
            std::printf("crossfade dips: skipped, %s is not installed\n", tool);
            return 0;
        }
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<float> paces = {0.03F, 0.07F, 0.15F};
    std::vector<std::future<Figures>> runs;
    for (const float crossfade : paces)
        runs.push_back(std::async(std::launch::async, measure, crossfade, self, app));

    std::printf("crossfade dips of %s\n", app.c_str());
    std::printf("%-9s  %-30s  %-30s\n", "", "dB below the normal low (1 s)",
                "dB below the median (400 ms)");
    std::printf("%-9s  %14s %15s  %14s %15s\n", "crossfade", "key change", "loop restart",
                "key change", "loop restart");
    bool failed = false;
    for (std::size_t i = 0; i < paces.size(); ++i) {
        const Figures figures = runs[i].get();
        if (!figures.problem.empty()) {
            std::printf("%-9.2f  %s\n", static_cast<double>(paces[i]), figures.problem.c_str());
            failed = true;
            continue;
        }
        std::printf("%-9.2f  %14.1f %15.1f  %14.1f %15.1f\n", static_cast<double>(paces[i]),
                    figures.keyChangeDip, figures.restartDip, figures.keyChangeBelowMedian,
                    figures.restartBelowMedian);
    }
    return failed ? 1 : 0;
}
