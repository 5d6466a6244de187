#include "platform/core/Console.h"
#include "platform/media/MediaService.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"
#include "platform/media/ScreenSaver.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(NoSessionBusTest, ServicesPrintOneLineEachAndTheAppRunsOn) {
    // Qt connects once per process, so this must come before anything touches the bus.
    const std::string nowhere = testing_support::temporaryRoot() + "/no-bus-here";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere).c_str(), 1);
    core::ConsoleCapture console;

    EXPECT_FALSE(media::startMediaService());
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_FALSE(media::inhibitScreenSaver("Playing live"));
    EXPECT_EQ(console.lines().size(), 2u);

    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({"Warm Strings", {}, 0, 0});
    auto& center = media::RemoteCommandCenter::shared();
    center.addPlayHandler([] { return media::CommandStatus::success; });
    EXPECT_EQ(center.sendPlay(), media::CommandStatus::success);
    EXPECT_EQ(console.lines().size(), 2u);
}

} // namespace
