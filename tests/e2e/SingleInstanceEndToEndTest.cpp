// One running app per library, and fatal errors that a user sees: the real binary under Xvfb.

#include "e2e/Processes.h"
#include "platform/core/FolderLock.h"
#include "platform/store/SqliteQuery.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

const std::string appBinary = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";
const std::string alreadyRunning = "Morvella is already running with the library in ";

bool toolsMissing() {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xmessage", "flock"}) {
        if (!commandExists(tool))
            return true;
    }
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the app on `screen` with its data in `dataFolder` and without a session bus (nothing
// here needs one); what it prints goes to `outputPath`.
std::unique_ptr<ChildProcess> startApp(const VirtualDisplay& screen, const std::string& dataFolder,
                                       const std::string& outputPath) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"sh", "-c", "exec \"$0\" > \"$1\" 2>&1", appBinary, outputPath},
        EnvironmentChanges{{"DISPLAY", screen.name()},
                           {"XDG_DATA_HOME", dataFolder},
                           {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"SDL_AUDIODRIVER", std::nullopt},
                           {"MORVELLA_AUDIO_FILE", outputPath + ".wav"}});
}

// The id of the window titled `title` once it shows; empty when none shows.
std::string waitForWindow(const VirtualDisplay& screen, const std::string& title) {
    const auto found = runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", title},
                                  {{"DISPLAY", screen.name()}}, hangGuard);
    return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
}

std::map<std::string, int> windowGeometry(const VirtualDisplay& screen, const std::string& window) {
    const auto shell = runCommand({"xdotool", "getwindowgeometry", "--shell", window},
                                  {{"DISPLAY", screen.name()}});
    std::map<std::string, int> values;
    std::istringstream lines(shell.output);
    for (std::string line; std::getline(lines, line);) {
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

// The top-level windows of the screen, top to bottom.
std::vector<std::string> stackingOrder(const VirtualDisplay& screen) {
    const auto tree = runCommand({"xwininfo", "-root", "-children"}, {{"DISPLAY", screen.name()}});
    std::vector<std::string> windows;
    std::istringstream lines(tree.output);
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find("0x");
        if (line.starts_with("     0x") && start != std::string::npos)
            windows.push_back(std::to_string(std::stoul(line.substr(start), nullptr, 16)));
    }
    return windows;
}

bool isAbove(const VirtualDisplay& screen, const std::string& upper, const std::string& lower) {
    const auto order = stackingOrder(screen);
    const auto upperAt = std::find(order.begin(), order.end(), upper);
    const auto lowerAt = std::find(order.begin(), order.end(), lower);
    return upperAt != order.end() && lowerAt != order.end() && upperAt < lowerAt;
}

struct Folder {
    std::string root;
    explicit Folder(const std::string& name) : root(testing_support::temporaryRoot() + "/" + name) {
        std::filesystem::create_directories(root);
    }
    std::string data() const { return root + "/data"; }
    std::string library() const { return data() + "/morvella/library.sqlite"; }
    std::string output(const std::string& name) const { return root + "/" + name + ".txt"; }
};

TEST(SingleInstanceEndToEnd, ASecondStartRaisesTheRunningWindowAndAKilledAppLocksNobodyOut) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool, x11-utils or flock is missing";
    const Folder folder("raise");
    VirtualDisplay screen(800, 900, folder.root);
    auto first = startApp(screen, folder.data(), folder.output("first"));
    const std::string window = waitForWindow(screen, "^Morvella$");
    ASSERT_FALSE(window.empty()) << readFile(folder.output("first"));

    // Another window covers it; the second start must bring it back on top.
    ChildProcess cover({"xmessage", "-title", "cover", "-geometry", "800x900+0+0", "cover"},
                       {{"DISPLAY", screen.name()}});
    const std::string coverWindow = waitForWindow(screen, "^cover$");
    ASSERT_TRUE(isAbove(screen, coverWindow, window));
    const auto second = runCommand({"sh", "-c", "exec \"$0\" 2>&1", appBinary},
                                   {{"DISPLAY", screen.name()},
                                    {"XDG_DATA_HOME", folder.data()},
                                    {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                    {"QT_QPA_PLATFORM", std::nullopt}},
                                   hangGuard);
    EXPECT_EQ(second.status, 0);
    EXPECT_THAT(second.output, HasSubstr(alreadyRunning));
    EXPECT_THAT(second.output, HasSubstr(": its window is brought to the front\n"));
    EXPECT_TRUE(eventually([&] { return isAbove(screen, window, coverWindow); }));
    EXPECT_FALSE(first->waitForExit(0ms).has_value()) << "the running app ended";

    first->signal(SIGKILL);
    ASSERT_EQ(first->waitForExit(hangGuard), 128 + SIGKILL);
    auto third = startApp(screen, folder.data(), folder.output("third"));
    EXPECT_FALSE(waitForWindow(screen, "^Morvella$").empty()) << readFile(folder.output("third"));
    third->signal(SIGTERM);
    EXPECT_EQ(third->waitForExit(hangGuard), 0);
    EXPECT_THAT(readFile(folder.output("third")), testing::Not(HasSubstr("in use")));
}

TEST(SingleInstanceEndToEnd, TwoFirstStartsAtOnceLeaveOneAppAndOneCatalogue) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool, x11-utils or flock is missing";
    const Folder screenFolder("screen");
    VirtualDisplay screen(800, 900, screenFolder.root);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Folder folder("round-" + std::to_string(round));
        std::unique_ptr<ChildProcess> apps[] = {
            startApp(screen, folder.data(), folder.output("0")),
            startApp(screen, folder.data(), folder.output("1"))};

        // The later start ends once the first has shown its window and answered.
        std::optional<int> status;
        int ended = 0;
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        while (!status && std::chrono::steady_clock::now() < deadline) {
            for (ended = 0; ended < 2 && !status; ended += status ? 0 : 1)
                status = apps[ended]->waitForExit(50ms);
        }
        ASSERT_TRUE(status.has_value()) << "neither start ended";
        const int running = 1 - ended;
        EXPECT_EQ(status, 0) << readFile(folder.output(std::to_string(ended)));
        EXPECT_THAT(readFile(folder.output(std::to_string(ended))), HasSubstr(alreadyRunning));
        EXPECT_FALSE(apps[running]->waitForExit(0ms).has_value()) << "both ended";
        apps[running]->signal(SIGTERM);
        EXPECT_EQ(apps[running]->waitForExit(hangGuard), 0);

        EXPECT_EQ(store_test::queryColumn(folder.library(), "select count(*) from Patch"),
                  std::vector<std::string>{"10"});
        EXPECT_EQ(store_test::queryColumn(folder.library(), "select count(*) from User"),
                  std::vector<std::string>{"1"});
    }
}

TEST(SingleInstanceEndToEnd, AHolderThatDoesNotAnswerIsReportedAndTheStartEnds) {
    const Folder folder("silent");
    // This test holds the library as a stuck app would: locked, and no answer.
    ASSERT_EQ(core::lockFolder(folder.data() + "/morvella").outcome,
              core::FolderLock::Outcome::taken);
    const auto start = runCommand({"sh", "-c", "exec \"$0\" 2>&1", appBinary},
                                  {{"XDG_DATA_HOME", folder.data()},
                                   {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                   {"QT_QPA_PLATFORM", "offscreen"}},
                                  hangGuard);
    EXPECT_EQ(start.status, 75);
    EXPECT_THAT(start.output, HasSubstr("The library in " + folder.data() +
                                        "/morvella is in use by another program, which does "
                                        "not answer\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.library()));
}

// A later start waits up to a minute for the holder's answer, with no event loop running; a
// termination signal meanwhile ends it at once, as it ends an app.
TEST(SingleInstanceEndToEnd, ATerminationEndsALaterStartThatWaitsForTheHolder) {
    const Folder folder("waiting");
    const std::string library = folder.data() + "/morvella";
    ASSERT_EQ(core::lockFolder(library).outcome, core::FolderLock::Outcome::taken);
    // This test listens where the holder would, and never answers. A short runtime folder: the
    // socket's path must fit in about a hundred bytes.
    char runtimeTemplate[] = "/tmp/morvella-run-XXXXXX";
    ASSERT_NE(::mkdtemp(runtimeTemplate), nullptr);
    const std::string runtime = runtimeTemplate;
    const auto hashed = runCommand({"sh", "-c", "printf %s \"$1\" | sha256sum", "hash",
                                    std::filesystem::canonical(library).string()},
                                   {});
    const std::string socketPath = runtime + "/morvella-" + hashed.output.substr(0, 32);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    ChildProcess start({"sh", "-c", "exec \"$0\" > \"$1\" 2>&1", appBinary, folder.output("start")},
                       {{"XDG_DATA_HOME", folder.data()},
                        {"XDG_RUNTIME_DIR", runtime},
                        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                        {"QT_QPA_PLATFORM", "offscreen"}});
    // Its connection is the sign that it waits for the answer, long after its handlers are in.
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(hangGuard).count())),
              1)
        << readFile(folder.output("start"));
    const int caller = ::accept(listener, nullptr, nullptr);
    start.signal(SIGTERM);
    EXPECT_EQ(start.waitForExit(hangGuard), 0);
    EXPECT_THAT(readFile(folder.output("start")), testing::Not(HasSubstr("in use")));
    ::close(caller);
    ::close(listener);
    std::filesystem::remove_all(runtime);
}

TEST(SingleInstanceEndToEnd, AFatalErrorShowsItsLineInAnAlertAndTheAppEndsWhenItIsDismissed) {
    if (toolsMissing() || !commandExists("xclip"))
        GTEST_SKIP() << "Xvfb, xdotool, x11-utils, flock or xclip is missing";
    const Folder folder("fatal");
    std::filesystem::create_directories(folder.data() + "/morvella");
    std::ofstream(folder.library()) << "This is no library, and the app cannot go on with it.\n";
    VirtualDisplay screen(800, 900, folder.root);
    auto app = startApp(screen, folder.data(), folder.output("app"));

    const std::string alert = waitForWindow(screen, "^Morvella$");
    ASSERT_FALSE(alert.empty()) << readFile(folder.output("app"));
    // The console line comes first, and the app waits for the user.
    const std::string printed = readFile(folder.output("app"));
    const auto lineStart = printed.find("Fatal error: ");
    ASSERT_NE(lineStart, std::string::npos) << printed;
    const std::string line = printed.substr(lineStart, printed.find('\n', lineStart) - lineStart);
    EXPECT_FALSE(app->waitForExit(0ms).has_value());

    // What the alert says, copied as a user would copy it into a report: the console's line. A
    // triple click in the text (right of the icon, in the first line) selects all of it.
    const EnvironmentChanges onScreen{{"DISPLAY", screen.name()}};
    const auto place = windowGeometry(screen, alert);
    runCommand({"xdotool", "mousemove", std::to_string(place.at("X") + place.at("WIDTH") * 3 / 5),
                std::to_string(place.at("Y") + 25), "click", "--repeat", "3", "1", "key", "ctrl+c"},
               onScreen);
    std::string copied;
    EXPECT_TRUE(eventually([&] {
        copied = runCommand({"xclip", "-selection", "clipboard", "-o"}, onScreen).output;
        return copied.find(line) != std::string::npos;
    })) << "the clipboard holds: "
        << copied;

    runCommand({"xdotool", "key", "Return"}, onScreen);
    EXPECT_EQ(app->waitForExit(hangGuard), 70);
}

// The program ends with the fatal error's status however the alert goes: a signal while it shows
// ends it at once, with that status and not the signal's.
TEST(SingleInstanceEndToEnd, ASignalWhileTheFatalAlertShowsEndsTheAppWithTheFatalStatus) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool, x11-utils or flock is missing";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const Folder folder("fatal-signal-" + std::to_string(signal));
        // A screen of its own: the alert of the round before may not have left a shared one yet.
        VirtualDisplay screen(800, 900, folder.root);
        std::filesystem::create_directories(folder.data() + "/morvella");
        std::ofstream(folder.library())
            << "This is no library, and the app cannot go on with it.\n";
        auto app = startApp(screen, folder.data(), folder.output("app"));
        // The alert's window shows once the alert has taken over the signals.
        ASSERT_FALSE(waitForWindow(screen, "^Morvella$").empty()) << readFile(folder.output("app"));
        ASSERT_THAT(readFile(folder.output("app")), HasSubstr("Fatal error: "));
        app->signal(signal);
        EXPECT_EQ(app->waitForExit(hangGuard), 70) << readFile(folder.output("app"));
    }
}

} // namespace
} // namespace e2e
