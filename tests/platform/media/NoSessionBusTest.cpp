/*
 * Checks what happens when the session bus cannot be reached. Starting the media service and
 * inhibiting the screen saver both report failure, together print one console line with a fixed
 * opening and a cause, and in-process commands and now-playing information still work without
 * printing anything more. Each test points the environment at no bus before anything connects,
 * then passes the cause it expects to expectOneLineContaining.
 */
#include "platform/core/Console.h"
#include "platform/media/MediaService.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"
#include "platform/media/ScreenSaver.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Both services find no bus; the app hears of it once, and its commands still work in-process.
void expectOneLineContaining(const std::string& reason) {
    core::ConsoleCapture console;

    EXPECT_FALSE(media::startMediaService());
    EXPECT_FALSE(media::inhibitScreenSaver("Playing live"));
    // Exactly one line for both failures, so the second service must not print its own.
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_THAT(console.lines()[0], testing::StartsWith("No D-Bus session bus: media keys are off "
                                                        "and the screen saver may start ("));
    EXPECT_THAT(console.lines()[0], testing::HasSubstr(reason));

    // Setting now-playing information and sending play must add no line, which the count checked
    // again at the end confirms.
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({"Warm Strings", {}, 0, 0});
    auto& center = media::RemoteCommandCenter::shared();
    center.addPlayHandler([] { return media::CommandStatus::success; });
    EXPECT_EQ(center.sendPlay(), media::CommandStatus::success);
    EXPECT_EQ(console.lines().size(), 1u);
}

// Qt connects once per process, so each of these sets the scene before anything touches the bus.
TEST(NoSessionBusTest, AnAddressWithNoBusBehindItIsOneLineNamingTheFailure) {
    const std::string nowhere = testing_support::temporaryRoot() + "/no-bus-here";
    // A socket path under the temporary root that nothing creates, so connecting fails with the
    // system's missing-file text.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere).c_str(), 1);
    expectOneLineContaining("No such file or directory");
}

TEST(NoSessionBusTest, NoAddressAndNoRuntimeSocketIsOneLineWithoutAskingForABus) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    media::avoidSessionBusAutolaunch();
    // The expected cause names a bus socket in the runtime folder under the temporary root, so the
    // test environment is expected to point the runtime folder there.
    expectOneLineContaining("DBUS_SESSION_BUS_ADDRESS is not set and nothing listens at " +
                            testing_support::temporaryRoot() + "/runtime/bus");
}

} // namespace
