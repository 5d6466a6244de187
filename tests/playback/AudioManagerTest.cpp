#include "PlaybackFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"

#include <cmath>
#include <gmock/gmock.h>

namespace morvella {
namespace {

using morvella::test::Playback;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string updated0 = "-------------playerArray updated, 0";
const std::string updated1 = "-------------playerArray updated, 1";
const std::string loopLine = "-------------LOOP--------------";

TEST_F(Playback, PlayAndStopAllPrintEachListChangeAndFadeWithoutStopping) {
    core::ConsoleCapture console;
    audioManager.stopAll();
    EXPECT_THAT(console.lines(), IsEmpty());

    core::UserDefaults::standard().setFloat(-0.5f, "Pan");
    audioManager.play("D", patch(4));
    EXPECT_THAT(console.lines(), ElementsAre(updated1));
    ASSERT_EQ(listed().size(), 1u);
    const auto started = listed().front();
    EXPECT_EQ(started->player->volume(), 0.0f);
    EXPECT_EQ(started->player->pan(), -0.5f);
    EXPECT_EQ(started->destinationVolume, 1.0f);
    EXPECT_TRUE(started->player->isPlaying());

    advance(7.1);
    console.clear();
    audioManager.stopAll();
    EXPECT_THAT(console.lines(), ElementsAre(updated0));
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(started->destinationVolume, 0.0f);
    advance(3.5);
    EXPECT_TRUE(started->player->isPlaying());
    EXPECT_NEAR(started->player->volume(), 0.5f, 0.011f);
    advance(3.6);
    EXPECT_THAT(console.lines(), ElementsAre(updated0, "invalidate out"));
}

TEST_F(Playback, OneLoopManagerTimerRunsAfterAnyNumberOfSelections) {
    selection.setCurrentPatch(patch(0));
    std::vector<std::shared_ptr<core::Timer>> timers;
    for (const char* key : {"C", "D", "E", "E", "F"}) {
        selection.selectKey(key);
        if (audioManager.managingTimer())
            timers.push_back(audioManager.managingTimer());
    }
    selection.selectPatch(patch(1));
    timers.push_back(audioManager.managingTimer());
    int valid = 0;
    for (const auto& timer : timers)
        valid += timer->isValid();
    EXPECT_EQ(valid, 1);
    EXPECT_TRUE(audioManager.managingTimer()->isValid());
    EXPECT_DOUBLE_EQ(audioManager.managingTimer()->intervalSeconds(), 0.01);
}

TEST_F(Playback, UpdatePanMovesTheListedPadOnlyAndTheRenderShowsIt) {
    audioManager.play("A", patch(0));
    advance(8.0);
    const auto leaving = listed().front();
    audioManager.stopAll();
    audioManager.play("E", patch(5));
    core::UserDefaults::standard().setFloat(-1.0f, "Pan");
    audioManager.updatePan();
    EXPECT_EQ(listed().front()->player->pan(), -1.0f);
    EXPECT_EQ(leaving->player->pan(), 0.0f);

    // With the fading pad silenced, only the hard-left pad is heard: the right channel is silent.
    advance(7.5);
    audio::OfflineOutput::clearRendered();
    advance(1.0);
    const auto& rendered = audio::OfflineOutput::rendered();
    double left = 0, right = 0;
    for (std::size_t i = 0; i + 1 < rendered.size(); i += 2) {
        left = std::max(left, static_cast<double>(std::fabs(rendered[i])));
        right = std::max(right, static_cast<double>(std::fabs(rendered[i + 1])));
    }
    EXPECT_GT(left, 0.01);
    EXPECT_LT(right, 1e-6);
}

// Files of given lengths restart at their rounded length less four seconds, or less a whole fade
// when that is longer.
class LoopRestart : public Playback {
protected:
    void SetUp() override {
        // Only the files that the test plays are made: encoding minutes of audio takes a while.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (test.starts_with("Restarts"))
            ownAudioFiles = {{"Ambrel_C", 183.456}, {"Ambrel_D", 128.01}};
        else if (test.starts_with("AFile"))
            ownAudioFiles = {{"Ambrel_E", 3.5}, {"Ambrel_F", 4.0}, {"Ambrel_G", 7.0}};
        else
            ownAudioFiles = {{"Ambrel_D", 128.01}};
        Playback::SetUp();
    }

    // Starts the pad and advances until it restarts; returns the old player's position at the
    // restart (the new player has played since then), or -1.
    double positionAtRestart(const std::string& key, double limitSeconds) {
        audioManager.stopAll();
        audioManager.play(key, patch(0));
        audioManager.scheduleManagingTimer();
        const auto first = listed().front();
        advance(16); // past every fade, this pad's and those of earlier ones
        core::ConsoleCapture console;
        for (double t = 16; t < limitSeconds; t += 0.01) {
            advance(0.01);
            if (console.lines().empty())
                continue;
            EXPECT_THAT(console.lines(), ElementsAre(loopLine, updated0, updated1));
            EXPECT_NE(listed().front(), first);
            EXPECT_EQ(listed().front()->key, key);
            EXPECT_EQ(first->destinationVolume, 0.0f);
            return first->player->currentTime() - listed().front()->player->currentTime();
        }
        return -1;
    }
};

TEST_F(LoopRestart, RestartsAtTheRoundedEndLessFourSecondsOrAWholeFade) {
    const struct {
        const char* key; // C: 183.456 s, D: 128.01 s
        float crossfade;
        long restartHundredths;
    } cases[] = {
        {"C", 0.04f, 17946},
        {"D", 0.03f, 12401}, // whole hundredths are compared
        {"C", 0.07f, 17646},
        {"D", 0.15f, 11301}, // a fade outlasts four seconds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.crossfade));
        users.setCrossfade(c.crossfade);
        EXPECT_EQ(std::lround(positionAtRestart(c.key, 185) * 100), c.restartHundredths);
    }
}

TEST_F(LoopRestart, AFileNoLongerThanItsLeadNeverRestarts) {
    const struct {
        const char* key; // E: 3.5 s, F: 4.00 s, G: 7.00 s
        float crossfade;
    } cases[] = {{"E", 0.03f}, {"F", 0.03f}, {"G", 0.07f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        users.setCrossfade(c.crossfade);
        EXPECT_EQ(positionAtRestart(c.key, 20), -1);
        EXPECT_FALSE(listed().front()->player->isPlaying());
    }
}

TEST_F(LoopRestart, ALateTickStillRestartsThePadOnce) {
    selection.setCurrentPatch(patch(0));
    selection.selectKey("D");
    audioManager.managingTimer()->invalidate();
    advance(124.5); // past the restart point, with no tick in between
    core::ConsoleCapture console;
    audioManager.loopingManagingTimer();
    audioManager.loopingManagingTimer();
    EXPECT_THAT(console.lines(), ElementsAre(loopLine, updated0, updated1));
}

TEST_F(Playback, CrossfadeAndLoopRestartRenderWithoutAJump) {
    selection.setCurrentPatch(patch(0));
    selection.selectKey("C");
    advance(8);
    selection.selectKey("G");
    advance(8);
    const auto& rendered = audio::OfflineOutput::rendered();
    // Pads are smooth: no sample-to-sample step far above what the signal itself does.
    double largestStep = 0, typicalStep = 0;
    for (std::size_t i = 2; i < rendered.size(); ++i) {
        const double step = std::fabs(rendered[i] - rendered[i - 2]);
        largestStep = std::max(largestStep, step);
        typicalStep += step;
    }
    typicalStep /= static_cast<double>(rendered.size());
    EXPECT_LT(largestStep, 20 * typicalStep + 0.01);
}

} // namespace
} // namespace morvella
