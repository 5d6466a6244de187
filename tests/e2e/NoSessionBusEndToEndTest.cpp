// The real app on a display with no session bus: it says so once, runs, and leaves nothing behind.

#include "e2e/Processes.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened yields no lines, so the count check below then sees zero.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Reads the short command name the kernel keeps for the process; it is empty if the process has
// already gone.
std::string commandName(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

TEST(NoSessionBusEndToEnd, TheAppSaysSoOnceRunsAndLeavesNoProcessBehind) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    // Whatever the app starts and leaves behind (a daemon that detaches included) becomes a child
    // of this process once its own parent is gone, so it is found and ended here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string root = testing_support::temporaryRoot();
    std::filesystem::create_directories(root + "/screen");
    // Xvfb keeps its framebuffer in the screen folder.
    VirtualDisplay screen(800, 900, root + "/screen");
    const std::string runtime = root + "/app-runtime";
    std::filesystem::create_directories(runtime);
    // The XDG base directory rules ask for a runtime directory readable only by its owner.
    chmod(runtime.c_str(), 0700);
    // Children that already exist, such as the Xvfb server, are kept out of the stray count below.
    const std::vector<pid_t> before = childrenOf(getpid());

    const std::string output = root + "/output.txt";
    // exec replaces the shell, so the SIGTERM below reaches the app itself. The output paths come
    // in through the environment. Entries with nullopt remove the inherited variable, so the app
    // has no session bus address.
    ChildProcess app({"sh", "-c", "exec \"$MORVELLA_E2E_APP\" > \"$MORVELLA_E2E_OUTPUT\" 2>&1"},
                     {{"DISPLAY", screen.name()},
                      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                      {"XDG_RUNTIME_DIR", runtime},
                      {"QT_QPA_PLATFORM", std::nullopt},
                      {"SDL_AUDIODRIVER", std::nullopt},
                      {"MORVELLA_AUDIO_FILE", root + "/sound.wav"},
                      {"MORVELLA_E2E_APP", std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella"},
                      {"MORVELLA_E2E_OUTPUT", output}});
    // --sync blocks until a visible window titled exactly Morvella appears; hangGuard bounds the
    // wait.
    const auto shown =
        runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                   {{"DISPLAY", screen.name()}}, hangGuard);
    EXPECT_EQ(shown.status, 0) << "no window titled Morvella";
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(hangGuard), 0);

    const auto lines = linesOf(output);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("No D-Bus session bus: ");
                            }),
              1);
    // Every child not in the earlier snapshot is a leftover of the app that was reparented here.
    // Its name is kept for the failure message before it is killed.
    std::vector<std::string> strays;
    for (pid_t child : childrenOf(getpid())) {
        if (std::find(before.begin(), before.end(), child) != before.end())
            continue;
        strays.push_back(commandName(child));
        kill(child, SIGKILL);
        // Reaping keeps the killed process from staying behind as a zombie.
        waitpid(child, nullptr, 0);
    }
    EXPECT_EQ(strays, std::vector<std::string>{});
}

} // namespace
} // namespace e2e
