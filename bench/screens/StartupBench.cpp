// Start to first painted frame: the whole start of the app (process start, launch steps, scene,
// window, first layout and paint), on a first start and on later starts (library already there).
//
// Each start is a child process running the app's own main path, which writes one byte on a pipe
// once the window's first frame has been painted; the parent times from spawning the process to
// that byte. With no DISPLAY it starts an Xvfb of its own; a session bus of its own serves the
// media service.

#include "BenchSupport.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "screens/AppDelegate.h"
#include "screens/SceneDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* reportVariable = "MORVELLA_BENCH_REPORT_FD";

// Reports the end of the first paint: the next turn of the event loop comes after it.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(int descriptor) : report(descriptor) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, [this] {
                [[maybe_unused]] auto written = write(report, "p", 1);
                core::RunLoop::main().quit(0);
            });
        }
        return false;
    }

private:
    int report;
    bool painted = false;
};

class ReportingAppDelegate : public morvella::AppDelegate {
public:
    explicit ReportingAppDelegate(int descriptor) : reporter(descriptor) {}
    bool didFinishLaunching() override {
        QCoreApplication::instance()->installEventFilter(&reporter);
        return morvella::AppDelegate::didFinishLaunching();
    }

private:
    FirstPaintReporter reporter;
};

int childMain(int argc, char** argv) {
    core::Bundle::setMainResourceRoot(MORVELLA_TEST_RESOURCES);
    const int report = std::atoi(std::getenv(reportVariable));
    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<morvella::SceneDelegate>}};
    return ui::applicationMain(
        argc, argv, [report] { return std::make_unique<ReportingAppDelegate>(report); }, manifest);
}

// Milliseconds from spawning a start to its first painted frame; negative if it never came.
double timeOneStart(const e2e::EnvironmentChanges& environment) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        std::exit(1);
    auto childEnvironment = environment;
    childEnvironment[reportVariable] = std::to_string(channel[1]);
    const auto start = bench::Clock::now();
    e2e::ChildProcess child({"/proc/self/exe", "--child"}, childEnvironment, {channel[1]},
                            e2e::ChildProcess::Output::discarded);
    close(channel[1]);
    pollfd readable{channel[0], POLLIN, 0};
    char byte = 0;
    double elapsed = -1;
    if (poll(&readable, 1, 20000) > 0 && read(channel[0], &byte, 1) == 1) {
        elapsed = bench::millisecondsSince(start);
    }
    close(channel[0]);
    child.waitForExit(std::chrono::seconds(10));
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child")
        return childMain(argc, argv);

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
            where = "Xvfb";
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

    const double first = timeOneStart(environment);
    std::vector<double> later;
    for (int start = 0; start < 15; ++start)
        later.push_back(timeOneStart(environment));
    std::printf("Start to first painted frame, on %s\n", where.c_str());
    std::printf("  first start (new library):  %7.1f ms\n", first);
    std::printf("  later start: median %7.1f ms, fastest %.1f, slowest %.1f (of %zu)\n",
                bench::median(later), *std::min_element(later.begin(), later.end()),
                *std::max_element(later.begin(), later.end()), later.size());
    return 0;
}
