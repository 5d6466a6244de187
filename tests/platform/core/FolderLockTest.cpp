/*
 * Checks core::lockFolder against locks held by other processes and against files changing in the
 * folder. holdLockElsewhere starts a shell that opens the folder itself as descriptor 9, takes a
 * non-blocking flock on it, and reports readiness only after the lock is held, so a test that gets
 * a process back knows the lock is taken. The tests then expect inUse while that shell lives and
 * whatever happens to files inside the folder, and taken once it has been killed and has exited.
 * Others check that one process can take the lock again by another spelling of the path, that
 * nothing is created in the folder, that a child process does not inherit the lock, and that a
 * folder that cannot be created yields a reason naming it and the system's cause.
 */
#include "platform/core/FolderLock.h"

#include "e2e/Processes.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Outcome = core::FolderLock::Outcome;

// Only builds the path; the folder itself is made by the caller or by lockFolder.
std::string freshFolder(const std::string& name) {
    return testing_support::temporaryRoot() + "/" + name;
}

// Another process holding the lock until it is killed; returns once it holds it.
std::unique_ptr<e2e::ChildProcess> holdLockElsewhere(const std::string& folder) {
    // The shell opens the folder as descriptor 9, so it must exist first.
    std::filesystem::create_directories(folder);
    e2e::ReadyChild holder = e2e::startAndWaitUntilReady([&](const std::string& readyDescriptor) {
        // "holder" becomes $0, the folder $1 and the ready descriptor $2; exec sleep replaces the
        // shell in the same process, so descriptor 9 and its lock stay held until the process is
        // killed.
        return std::vector<std::string>{"sh",
                                        "-c",
                                        "exec 9<\"$1\" && flock -n 9 && echo >&\"$2\" && "
                                        "exec sleep 600",
                                        "holder",
                                        folder,
                                        readyDescriptor};
    });
    // A shell that never reported means flock -n failed or the start failed; callers ASSERT on the
    // null.
    if (!holder.ready)
        return nullptr;
    return std::move(holder.process);
}

TEST(FolderLock, AnotherLiveHolderKeepsItAndAKilledOneLetsItGo) {
    const std::string folder = freshFolder("held");
    auto holder = holdLockElsewhere(folder);
    ASSERT_NE(holder, nullptr) << "the holder did not take the lock";
    // Asked a second time, the answer is still inUse.
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::inUse);
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::inUse);

    holder->signal(SIGKILL);
    // Wait until the killed process has exited before trying again, so that its lock is gone; 10 s
    // only bounds a hang.
    ASSERT_EQ(holder->waitForExit(10s), 128 + SIGKILL);
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::taken);
}

// Whatever happens to files in the folder, the lock is the folder's: a second holder stays out.
TEST(FolderLock, NoFileInTheFolderTakesTheLockAway) {
    const struct {
        const char* name;
        std::function<void(const std::string& lockFile)> change;
    } cases[] = {
        {"a lock file deleted",
         [](const std::string& path) {
             std::filesystem::remove(path);
         }},
        {"a lock file replaced by a folder",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
        {"a lock file made unreadable",
         [](const std::string& path) {
             std::filesystem::permissions(path, std::filesystem::perms::none);
         }},
        {"every file in the folder deleted",
         [](const std::string& path) {
             // parent_path of folder/.lock is the folder, so everything in it, the lock file
             // included, is removed.
             for (const auto& entry :
                  std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
                 std::filesystem::remove_all(entry.path());
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string folder = freshFolder(std::string("changed-") + testCase.name);
        std::filesystem::create_directories(folder);
        // Both files exist before the holder starts, so each change acts on a file that was there
        // while the lock was taken.
        std::ofstream(folder + "/.lock") << "";
        std::ofstream(folder + "/library.sqlite") << "a library";
        auto holder = holdLockElsewhere(folder);
        ASSERT_NE(holder, nullptr) << "the holder did not take the lock";
        testCase.change(folder + "/.lock");
        EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::inUse);
    }
}

TEST(FolderLock, TheHolderKeepsItForItsWholeLifeAndItsChildrenDoNotInheritIt) {
    const std::string folder = freshFolder("library");
    // The folder was never made before this call, and is_empty below requires it to exist, so
    // lockFolder creates it.
    ASSERT_EQ(core::lockFolder(folder).outcome, Outcome::taken);
    // Taking it again by another spelling of the path is no second lock against the first.
    EXPECT_EQ(core::lockFolder(folder + "/./").outcome, Outcome::taken);
    // Nothing is made in the folder for the lock.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // A child that outlives the holder (a browser it opened) must not keep the library locked.
    const auto child = e2e::runCommand(
        {"sh", "-c", "ls -l /proc/$$/fd; flock -n \"$1\" true || echo locked", "child", folder},
        {});
    EXPECT_THAT(child.output, testing::Not(testing::HasSubstr(
                                  "-> " + std::filesystem::canonical(folder).string() + "\n")));
    EXPECT_THAT(child.output, testing::HasSubstr("locked"));
}

// The reason names the folder: it ends up in the one line a start that cannot lock prints.
TEST(FolderLock, AFolderThatCannotBeMadeSaysWhichAndWhy) {
    const std::string blocker = freshFolder("a-file");
    std::ofstream(blocker) << "not a folder";
    const std::string closed = freshFolder("closed");
    std::filesystem::create_directories(closed);
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    const struct {
        const char* name;
        std::string folder;
        const char* cause;
        bool needsPermissionChecks;
    } cases[] = {
        {"a file in the way of a parent", blocker + "/data", "Not a directory", false},
        {"a file in its place", blocker, "Not a directory", false},
        {"a parent no one may write in", closed + "/data", "Permission denied", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Skipped for root, which can create folders here despite the permissions.
        if (testCase.needsPermissionChecks && ::geteuid() == 0)
            continue; // root makes folders anywhere
        const auto lock = core::lockFolder(testCase.folder);
        EXPECT_EQ(lock.outcome, Outcome::failed);
        // The reason quotes the requested path as given, then the system's message for the
        // failure.
        EXPECT_EQ(lock.reason,
                  "cannot make the folder \"" + testCase.folder + "\": " + testCase.cause);
    }
}

} // namespace
