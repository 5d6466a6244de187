#include "BusTestSupport.h"
#include "PlaybackFixture.h"
#include "platform/media/MediaService.h"
#include "platform/media/RemoteCommandCenter.h"

#include <functional>
#include <gmock/gmock.h>

namespace morvella {
namespace {

using ::testing::ElementsAreArray;

// The app's playback with the player on a private bus, watched as a remote control watches it.
class RemoteControls : public test::Playback {
protected:
    void SetUp() override {
        // Long enough to restart (the lead is a whole fade, 7 s at the default crossfade), and one
        // too short to, which ends.
        ownAudioFiles = {{"Ambrel_C", 20.0}, {"Ambrel_D", 20.0}, {"Ambrel_E", 3.0}};
        Playback::SetUp();
        ASSERT_TRUE(media::startMediaService());
    }

    media_testing::PrivateSessionBus bus;
    media_testing::PropertiesObserver observer;
};

TEST_F(RemoteControls, EachChangeIsAnnouncedOnceAsItsOutcome) {
    auto& commands = media::RemoteCommandCenter::shared();
    const std::string playing = "CanPause=true CanPlay=true Metadata=Ambrel PlaybackStatus=Playing";
    struct Step {
        const char* what;
        std::function<void()> action;
        double secondsAfter;
        std::vector<std::string> announced;
    };
    const Step steps[] = {
        {"first pad",
         [&] {
             selection.selectPatch(patch(0));
             selection.selectKey("C");
         },
         1,
         {playing}},
        {"a pad holds", [] {}, 5, {}},
        // The old pad leaving the list before the new one starts is not told.
        {"key change", [&] { selection.selectKey("D"); }, 1, {"Metadata=Ambrel"}},
        {"loop restart", [] {}, 13, {"Metadata=Ambrel"}},
        // Nothing was saved by a remote pause, so a play would fail: not offered.
        {"lit key tapped",
         [&] { selection.selectKey("D"); },
         0,
         {"CanPause=false CanPlay=false PlaybackStatus=Paused"}},
        {"fade-out ending", [] {}, 10, {}},
        {"key tapped again", [&] { selection.selectKey("D"); }, 1, {playing}},
        // The saved patch and key keep play on offer.
        {"remote pause",
         [&] { commands.sendPause(); },
         1,
         {"CanPause=false PlaybackStatus=Paused"}},
        {"remote play",
         [&] { commands.sendPlay(); },
         1,
         {"CanPause=true Metadata=Ambrel PlaybackStatus=Playing"}},
        {"short pad", [&] { selection.selectKey("E"); }, 1, {"Metadata=Ambrel"}},
        {"its file ends", [] {}, 3, {"CanPause=false PlaybackStatus=Paused"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        advance(step.secondsAfter);
        EXPECT_THAT(observer.take(), ElementsAreArray(step.announced));
    }
}

} // namespace
} // namespace morvella
