// The app's folders, files and lock against what a shell does to them, and the signals a
// terminal sends: the real binary, offscreen and without a session bus.

#include "e2e/Processes.h"
#include "platform/store/SqliteQuery.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
namespace fs = std::filesystem;

const std::string appBinary = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";
const std::string alreadyRunning = "Morvella is already running with the library in ";

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A user's folders of their own, which the app makes as it needs them.
struct Home {
    std::string root;
    explicit Home(const std::string& name) : root(testing_support::temporaryRoot() + "/" + name) {
        fs::create_directories(root);
    }
    std::string dataFolder() const { return root + "/data/morvella"; }
    std::string library() const { return dataFolder() + "/library.sqlite"; }
    std::string output(const std::string& name) const { return root + "/" + name + ".txt"; }
    EnvironmentChanges environment() const {
        return {{"XDG_DATA_HOME", root + "/data"},
                {"XDG_CONFIG_HOME", root + "/config"},
                {"XDG_CACHE_HOME", root + "/cache"},
                {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"SDL_AUDIODRIVER", std::nullopt},
                {"MORVELLA_AUDIO_FILE", root + "/sound.wav"}};
    }
};

// A start made while the app runs; its status and what it printed.
CommandResult laterStart(const Home& home) {
    return runCommand({"sh", "-c", "exec \"$0\" 2>&1", appBinary}, home.environment(), 90s);
}

bool folderLocked(const std::string& folder) {
    return fs::exists(folder) && runCommand({"flock", "-n", folder, "true"}, {}).status == 1;
}

// The app as a user starts it, once it holds its library and its launch is done (it answers a
// later start, which it does once its event loop runs); null when it does not get there.
std::unique_ptr<ChildProcess> startApp(const Home& home, const std::string& outputName) {
    auto app = std::make_unique<ChildProcess>(
        std::vector<std::string>{"sh", "-c", "exec \"$0\" > \"$1\" 2>&1", appBinary,
                                 home.output(outputName)},
        home.environment());
    // The later start must come after the lock is taken, or it would be the one that runs.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!folderLocked(home.dataFolder())) {
        if (app->waitForExit(20ms) || std::chrono::steady_clock::now() > deadline)
            return nullptr;
    }
    const CommandResult later = laterStart(home);
    if (later.status != 0 || later.output.find(alreadyRunning) == std::string::npos)
        return nullptr;
    return app;
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(AppFoldersEndToEnd, NoChangeToALockFileInTheFolderLetsASecondAppRun) {
    const Home home("lock");
    // A library folder from a version that locked a file in it.
    fs::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "/.lock") << "";
    auto app = startApp(home, "app");
    ASSERT_TRUE(app) << readFile(home.output("app"));

    const std::string lockFile = home.dataFolder() + "/.lock";
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"deleted",
         [&] {
             fs::remove(lockFile);
         }},
        {"replaced by a folder",
         [&] {
             fs::create_directory(lockFile);
         }},
        {"made unreadable",
         [&] {
             fs::permissions(lockFile, fs::perms::none);
         }},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.name);
        change.change();
        const CommandResult second = laterStart(home);
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_THAT(second.output, HasSubstr(alreadyRunning));
        EXPECT_FALSE(app->waitForExit(0ms)) << "the running app ended";
    }
    app->signal(SIGTERM);
    EXPECT_EQ(app->waitForExit(hangGuard), 0);
    EXPECT_EQ(store_test::queryColumn(home.library(), "select count(*) from User"),
              std::vector<std::string>{"1"});
}

TEST(AppFoldersEndToEnd, AFolderThatCannotBeLockedStartsNoApp) {
    const Home home("unlockable");
    // The data folder's place is taken by a file, so no folder can be made or locked there.
    fs::create_directories(home.root + "/data");
    std::ofstream(home.dataFolder()) << "not a folder";
    const CommandResult start = laterStart(home);
    EXPECT_EQ(start.status, 1);
    EXPECT_THAT(start.output,
                HasSubstr("Cannot lock the library folder, so Morvella does not start: cannot make "
                          "the folder \"" +
                          home.dataFolder() + "\": "));
    EXPECT_EQ(readFile(home.dataFolder()), "not a folder");
}

// A closed terminal ends the app as SIGTERM does: a clean close, the log folded into the library.
TEST(AppFoldersEndToEnd, AHangUpClosesTheAppAsTerminationDoes) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const Home home(std::string("signal-") + std::to_string(signal));
        auto app = startApp(home, "app");
        ASSERT_TRUE(app) << readFile(home.output("app"));
        ASSERT_TRUE(fs::exists(home.library() + "-wal"));
        app->signal(signal);
        EXPECT_EQ(app->waitForExit(hangGuard), 0);
        EXPECT_FALSE(fs::exists(home.library() + "-wal"));
        EXPECT_FALSE(fs::exists(home.library() + "-shm"));
        EXPECT_EQ(store_test::queryColumn(home.library(), "select count(*) from Patch"),
                  std::vector<std::string>{"10"});
    }
}

// A library file linked from the data folder, as a synced folder or a dotfile manager leaves it:
// its log lies beside the file the link leads to, and another program writing into the middle of
// that log is noticed at quit, where the set is saved again instead of closing into a damaged file.
TEST(AppFoldersEndToEnd, ALinkedLibraryWhoseLogIsDamagedIsSavedAgainAtQuit) {
    const Home home("linked-library");
    fs::create_directories(home.dataFolder());
    fs::create_directories(home.root + "/elsewhere");
    const std::string real = home.root + "/elsewhere/real.sqlite";
    fs::create_symlink(real, home.library());
    auto app = startApp(home, "app");
    ASSERT_TRUE(app) << readFile(home.output("app"));
    // The first start's writes are in the log beside the linked file, and only there.
    ASSERT_TRUE(fs::exists(real + "-wal"));
    ASSERT_GT(fs::file_size(real + "-wal"), 8192u);
    EXPECT_FALSE(fs::exists(home.library() + "-wal"));
    {
        std::fstream log(real + "-wal", std::ios::in | std::ios::out | std::ios::binary);
        log.seekp(4096);
        log.write("\x5a\x5a\x5a\x5a\x5a\x5a\x5a\x5a", 8);
    }
    // Written within the same tick of the file system's clock, it would look like the app's own.
    fs::last_write_time(real + "-wal", fs::last_write_time(real + "-wal") + 1s);
    app->signal(SIGTERM);
    EXPECT_EQ(app->waitForExit(hangGuard), 0);
    EXPECT_THAT(readFile(home.output("app")),
                HasSubstr("was saved again into a new library at \"" + real + "\""));

    EXPECT_TRUE(fs::is_symlink(home.library()));
    EXPECT_EQ(store_test::queryColumn(real, "PRAGMA integrity_check"),
              std::vector<std::string>{"ok"});
    EXPECT_EQ(store_test::queryColumn(real, "SELECT count(*) FROM Patch"),
              std::vector<std::string>{"10"});
    auto again = startApp(home, "again");
    ASSERT_TRUE(again) << readFile(home.output("again"));
    again->signal(SIGTERM);
    EXPECT_EQ(again->waitForExit(hangGuard), 0);
    EXPECT_EQ(store_test::queryColumn(real, "SELECT count(*) FROM User"),
              std::vector<std::string>{"1"});
}

// A signal during the launch, before the event loop runs, closes the app as one after it does.
// The lock is taken after the signal handlers are in place and before the launch's slow work (the
// library, the window), so a signal sent as soon as it is held lands somewhere in the launch.
TEST(AppFoldersEndToEnd, ATerminationDuringTheLaunchClosesTheApp) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Home home("launch-signal-" + std::to_string(round));
        ChildProcess app({"sh", "-c", "exec \"$0\" > \"$1\" 2>&1", appBinary, home.output("app")},
                         home.environment());
        bool ended = false;
        ASSERT_TRUE(eventually([&] {
            ended = app.waitForExit(0ms).has_value();
            return ended || folderLocked(home.dataFolder());
        }));
        ASSERT_FALSE(ended) << readFile(home.output("app"));
        app.signal(SIGTERM);
        EXPECT_EQ(app.waitForExit(hangGuard), 0) << readFile(home.output("app"));
    }
}

TEST(AppFoldersEndToEnd, TheFoldersAndFilesTheAppMakesAreItsUsersAlone) {
    const Home home("modes");
    auto app = startApp(home, "app");
    ASSERT_TRUE(app) << readFile(home.output("app"));
    for (const std::string& folder : {home.root + "/data", home.dataFolder()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
    EXPECT_TRUE(fs::exists(home.library() + "-wal"));
    for (const auto& entry : fs::recursive_directory_iterator(home.dataFolder())) {
        EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
    }
    app->signal(SIGTERM);
    EXPECT_EQ(app->waitForExit(hangGuard), 0);
}

// Without a usable HOME and with no XDG folder, the home folder is the user database's; a user
// without one there has no folder of their own, and the app does not start rather than use a
// shared one. The line says what is wrong with HOME.
TEST(AppFoldersEndToEnd, AUserWithNoHomeFolderAnywhereIsToldAndNothingStarts) {
    if (::geteuid() != 0 || !commandExists("setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run as a user the user database does not know";
    const std::string unknownUser = "4242421";
    ASSERT_NE(runCommand({"getent", "passwd", unknownUser}, {}).status, 0);
    const struct {
        std::optional<std::string> home;
        std::string problem;
    } cases[] = {
        {std::nullopt, "HOME is not set"},
        {"", "HOME is not set"},
        {"relative/x", "HOME is \"relative/x\", which is not an absolute path,"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.home.value_or("unset"));
        const CommandResult start =
            runCommand({"setpriv", "--reuid=" + unknownUser, "--regid=" + unknownUser,
                        "--clear-groups", "sh", "-c", "cd / && exec \"$0\" 2>&1", appBinary},
                       {{"HOME", testCase.home},
                        {"XDG_DATA_HOME", std::nullopt},
                        {"XDG_CONFIG_HOME", std::nullopt},
                        {"XDG_CACHE_HOME", std::nullopt},
                        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                        {"QT_QPA_PLATFORM", "offscreen"}},
                       60s);
        EXPECT_EQ(start.status, 78);
        EXPECT_THAT(start.output, HasSubstr("Cannot find the home folder: " + testCase.problem +
                                            " and the user database has no home for user " +
                                            unknownUser + "; set HOME"));
    }
}

} // namespace
} // namespace e2e
