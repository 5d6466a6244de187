#include "platform/core/FolderLock.h"

#include "e2e/Processes.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Outcome = core::FolderLock::Outcome;

std::string freshFolder(const std::string& name) {
    return testing_support::temporaryRoot() + "/" + name;
}

// Another process holding the lock until it is killed; returns once it holds it.
std::unique_ptr<e2e::ChildProcess> holdLockElsewhere(const std::string& folder) {
    std::filesystem::create_directories(folder);
    e2e::ReadyChild holder = e2e::startAndWaitUntilReady([&](const std::string& readyDescriptor) {
        return std::vector<std::string>{"sh",
                                        "-c",
                                        "exec 9>\"$1/.lock\" && flock -n 9 && echo >&\"$2\" && "
                                        "exec sleep 600",
                                        "holder",
                                        folder,
                                        readyDescriptor};
    });
    if (!holder.ready)
        return nullptr;
    return std::move(holder.process);
}

TEST(FolderLock, AnotherLiveHolderKeepsItAndAKilledOneLetsItGo) {
    const std::string folder = freshFolder("held");
    auto holder = holdLockElsewhere(folder);
    ASSERT_NE(holder, nullptr) << "the holder did not take the lock";
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::inUse);
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::inUse);

    holder->signal(SIGKILL);
    ASSERT_EQ(holder->waitForExit(10s), 128 + SIGKILL);
    EXPECT_EQ(core::lockFolder(folder).outcome, Outcome::taken);
}

TEST(FolderLock, TheHolderKeepsItForItsWholeLifeAndItsChildrenDoNotInheritIt) {
    const std::string folder = freshFolder("library");
    ASSERT_EQ(core::lockFolder(folder).outcome, Outcome::taken);
    // Taking it again by another spelling of the path is no second lock against the first.
    EXPECT_EQ(core::lockFolder(folder + "/./").outcome, Outcome::taken);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/.lock"));

    // A child that outlives the holder (a browser it opened) must not keep the library locked.
    const auto child =
        e2e::runCommand({"sh", "-c", "ls -l /proc/$$/fd; flock -n \"$1/.lock\" true || echo locked",
                         "child", folder},
                        {});
    EXPECT_THAT(child.output, testing::Not(testing::HasSubstr(folder + "/.lock")));
    EXPECT_THAT(child.output, testing::HasSubstr("locked"));
}

TEST(FolderLock, AFolderThatCannotBeMadeSaysWhy) {
    const std::string blocker = freshFolder("a-file");
    std::ofstream(blocker) << "not a folder";
    const auto lock = core::lockFolder(blocker + "/data");
    EXPECT_EQ(lock.outcome, Outcome::failed);
    EXPECT_THAT(lock.reason, testing::HasSubstr("cannot make the folder"));
}

} // namespace
