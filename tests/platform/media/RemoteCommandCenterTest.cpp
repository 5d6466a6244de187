/*
 * Checks how RemoteCommandCenter runs its handlers: with none, a command fails; otherwise they run
 * in the order they were added, and the last handler's result is the command's result.
 */
#include "platform/media/RemoteCommandCenter.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using media::CommandStatus;

TEST(RemoteCommandCenterTest, HandlersRunInOrderAndTheLastResultWins) {
    auto& center = media::RemoteCommandCenter::shared();
    EXPECT_EQ(center.sendPause(), CommandStatus::commandFailed) << "no handler";

    std::string calls;
    center.addPauseHandler([&] {
        calls += "a";
        return CommandStatus::success;
    });
    center.addPauseHandler([&] {
        calls += "b";
        // Added during a command: runs from the next command on.
        center.addPauseHandler([&] {
            calls += "c";
            return CommandStatus::success;
        });
        return CommandStatus::commandFailed;
    });
    EXPECT_EQ(center.sendPause(), CommandStatus::commandFailed);
    EXPECT_EQ(calls, "ab");
    calls.clear();
    // sendStop runs the pause handlers as well, as the expected calls show. "c", added during the
    // previous command, now runs last, and its success becomes the result.
    EXPECT_EQ(center.sendStop(), CommandStatus::success);
    EXPECT_EQ(calls, "abc");
}

} // namespace
