// Start to first painted frame: the whole start of the app (process start, launch steps, scene,
// window, first layout and paint), on a first start and on later starts (library already there),
// against a bare Qt widget window of the same size started the same way in the same run.
//
// Each start is a child process which writes one line on a pipe once its window's first frame
// has been painted (the app's own main path, or the bare window, a program of its own that links
// Qt Widgets alone); the parent times from spawning the process to that line. The app's line holds
// its window's size, which the bare window takes.
// With no DISPLAY it starts an Xvfb of its own; a session bus of its own serves the media service.

#include "BenchSupport.h"
#include "FirstPaintReporter.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "screens/AppDelegate.h"
#include "screens/SceneDelegate.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* reportVariable = "MORVELLA_BENCH_REPORT_FD";
constexpr const char* sizeVariable = "MORVELLA_BENCH_WINDOW_SIZE";

class ReportingAppDelegate : public morvella::AppDelegate {
public:
    ReportingAppDelegate() : reporter([] { core::RunLoop::main().quit(0); }) {}
    bool didFinishLaunching() override {
        QCoreApplication::instance()->installEventFilter(&reporter);
        return morvella::AppDelegate::didFinishLaunching();
    }

private:
    bench::FirstPaintReporter reporter;
};

int appMain(int argc, char** argv) {
    core::Bundle::setMainResourceRoot(MORVELLA_TEST_RESOURCES);
    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<morvella::SceneDelegate>}};
    return ui::applicationMain(
        argc, argv, [] { return std::make_unique<ReportingAppDelegate>(); }, manifest);
}

struct Start {
    double milliseconds = -1; // negative if no frame came
    std::string windowSize;
};

// Starts `arguments` as a child process and waits for its report of the first painted frame.
Start timeOneStart(const std::vector<std::string>& arguments,
                   const e2e::EnvironmentChanges& environment) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        std::exit(1);
    auto childEnvironment = environment;
    childEnvironment[reportVariable] = std::to_string(channel[1]);
    const auto start = bench::Clock::now();
    e2e::ChildProcess child(arguments, childEnvironment, {channel[1]},
                            e2e::ChildProcess::Output::discarded);
    close(channel[1]);
    Start result;
    std::string line;
    pollfd readable{channel[0], POLLIN, 0};
    char buffer[64];
    while (line.find('\n') == std::string::npos && poll(&readable, 1, 20000) > 0) {
        const ssize_t count = read(channel[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(count));
    }
    if (line.find('\n') != std::string::npos) {
        result.milliseconds = bench::millisecondsSince(start);
        result.windowSize = line.substr(0, line.find('\n'));
    }
    close(channel[0]);
    child.waitForExit(std::chrono::seconds(10));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--app")
        return appMain(argc, argv);

    bench::XdgFolders folders;
    auto environment = folders.environment();
    environment["MORVELLA_AUDIO_FILE"] = (folders.root / "sound.wav").string();
    environment["SDL_AUDIODRIVER"] = std::nullopt;
    std::optional<e2e::VirtualDisplay> display;
    const char* existingDisplay = std::getenv("DISPLAY");
    std::string where = "the desktop's display";
    if (existingDisplay == nullptr || *existingDisplay == '\0') {
        if (e2e::commandExists("Xvfb")) {
            std::filesystem::create_directories(folders.root / "screen");
            display.emplace(800, 900, (folders.root / "screen").string());
            environment["DISPLAY"] = display->name();
            environment["QT_QPA_PLATFORM"] = std::nullopt;
            where = "Xvfb 800x900";
        } else {
            environment["QT_QPA_PLATFORM"] = "offscreen";
            where = "the offscreen platform";
        }
    }
    std::optional<bench::SessionBus> bus;
    if (e2e::commandExists("dbus-daemon")) {
        bus.emplace();
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus->address();
    }

    const std::vector<std::string> app{"/proc/self/exe", "--app"};
    const std::vector<std::string> bareWindow{MORVELLA_BARE_WINDOW};
    const Start first = timeOneStart(app, environment);
    if (first.milliseconds < 0) {
        std::printf("The app painted no frame\n");
        return 1;
    }
    environment[sizeVariable] = first.windowSize;
    // Taken in turns, so that both feel the same load on the machine.
    std::vector<double> later, bare;
    for (int start = 0; start < 15; ++start) {
        later.push_back(timeOneStart(app, environment).milliseconds);
        bare.push_back(timeOneStart(bareWindow, environment).milliseconds);
    }
    auto summary = [](const std::vector<double>& values) {
        std::printf("median %7.1f ms, fastest %.1f, slowest %.1f (of %zu)\n", bench::median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()), values.size());
    };
    std::printf("Start to first painted frame, on %s, window %s points\n", where.c_str(),
                first.windowSize.c_str());
    std::printf("  first start (new library):  %7.1f ms\n", first.milliseconds);
    std::printf("  later start:       ");
    summary(later);
    std::printf("  bare Qt window:    ");
    summary(bare);
    std::printf("  ratio later start / bare window (medians): %.2f\n",
                bench::median(later) / bench::median(bare));
    return 0;
}
