/*
 * Checks a single pad player's fade on its own. The fade timer steps the volume by 0.01 toward
 * destinationVolume once per crossfade interval. It stops one tick after reaching the target,
 * printing "invalidate" when fading up and "invalidate out" when fading to zero, and it keeps the
 * player alive until then. The file also checks how a pad's resource name is formed from patch and
 * key.
 */
#include "PlaybackFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Timer.h"

#include <gmock/gmock.h>

namespace morvella {
namespace {

using morvella::test::Playback;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A started player, as the audio manager starts one, outside the manager's list.
std::shared_ptr<OstraPlayer> startPlayer(const std::shared_ptr<Patch>& patch, float fromVolume,
                                         float target) {
    auto player = std::make_shared<OstraPlayer>("C", patch);
    player->player->setVolume(fromVolume);
    player->destinationVolume = target;
    player->player->play();
    player->startFade();
    return player;
}

TEST_F(Playback, FadeInStepsOncePerIntervalAndStopsOnTheTickAfterFullVolume) {
    core::ConsoleCapture console;
    const auto player = startPlayer(patch(0), 0.0f, 1.0f);
    auto* audioPlayer = player->player.get();

    // At the default pace the first tick falls at 0.07 s, so 0.069 s shows no change and 0.071 s
    // shows one step of 0.01.
    advance(0.069);
    EXPECT_EQ(audioPlayer->volume(), 0.0f);
    advance(0.002);
    EXPECT_NEAR(audioPlayer->volume(), 0.01f, 1e-6);
    advance(0.07 * 99); // 100 steps at 7.0 s after the start
    EXPECT_NEAR(audioPlayer->volume(), 1.0f, 1e-4);
    EXPECT_TRUE(player->fadeTimer->isValid());
    // At full volume the timer is still valid; only the next tick sees the target reached and
    // invalidates, printing its line once.
    advance(0.07); // the 101st tick stops it
    EXPECT_FALSE(player->fadeTimer->isValid());
    EXPECT_THAT(console.lines(), ElementsAre("invalidate"));
    // More time adds no line, so the stopped timer does not fire again.
    advance(1.0);
    EXPECT_THAT(console.lines(), ElementsAre("invalidate"));
}

TEST_F(Playback, FadeStepCountsFollowTheStartingVolume) {
    struct Case {
        float from, target;
        int ticksToStop; // steps, plus the tick that stops the timer
        const char* line;
    };
    // From 0.37 down there are 37 steps of 0.01 plus the stop tick, making 38; a fade whose start
    // already equals its target stops on its first tick.
    const Case cases[] = {{1.0f, 0.0f, 101, "invalidate out"},
                          {0.37f, 0.0f, 38, "invalidate out"},
                          {0.0f, 0.0f, 1, "invalidate out"},
                          {1.0f, 1.0f, 1, "invalidate"}};
    for (const auto& c : cases) {
        core::ConsoleCapture console;
        const auto player = startPlayer(patch(1), c.from, c.target);
        // This lands just after the last stepping tick, while the timer must still be valid; the
        // next 0.07 s reaches the stop tick.
        advance(0.07 * (c.ticksToStop - 1) + 0.001);
        EXPECT_TRUE(player->fadeTimer->isValid()) << c.from << " -> " << c.target;
        advance(0.07);
        EXPECT_FALSE(player->fadeTimer->isValid()) << c.from << " -> " << c.target;
        EXPECT_THAT(console.lines(), ElementsAre(c.line));
        EXPECT_NEAR(player->player->volume(), c.target, 1e-4);
    }
}

TEST_F(Playback, TheIntervalIsReadWhenAFadeStartsAndANewFadeReplacesTheRunningOne) {
    const auto player = startPlayer(patch(2), 0.0f, 1.0f);
    // The new crossfade is set after the fade began, so ten ticks still take 0.7 s.
    users.setCrossfade(0.03f);
    advance(0.07 * 10 + 0.001);
    EXPECT_NEAR(player->player->volume(), 0.10f, 1e-5); // still 0.07 per step

    const auto firstTimer = player->fadeTimer;
    player->destinationVolume = 0.0f;
    // Restarting the fade invalidates the running timer and reads the new 0.03 s interval, so ten
    // steps take 0.3 s and bring 0.10 down to 0.
    player->startFade();
    EXPECT_FALSE(firstTimer->isValid());
    advance(0.03 * 10 + 0.001);
    EXPECT_NEAR(player->player->volume(), 0.0f, 1e-5); // from 0.10 down at the new pace
}

TEST_F(Playback, AFadingPlayerLivesUntilItsFadeEnds) {
    std::weak_ptr<OstraPlayer> watched;
    {
        // The only outside reference ends with the block. From 0.5 the fade takes 50 steps plus
        // the stop tick, about 3.57 s, so the player survives 2.1 s and is gone by 4.2 s.
        auto player = startPlayer(patch(3), 0.5f, 0.0f);
        watched = player;
    }
    advance(0.07 * 30);
    EXPECT_FALSE(watched.expired());
    advance(0.07 * 30);
    EXPECT_TRUE(watched.expired());
}

TEST_F(Playback, ResourceNamesJoinPatchAndKey) {
    core::ConsoleCapture console;
    // urlString joins the patch name and the key with an underscore, and the sharp sign stays in
    // the file name.
    const OstraPlayer sharp("A#", patch(0));
    EXPECT_EQ(sharp.urlString, "Ambrel_A#");
    ASSERT_TRUE(sharp.url);
    EXPECT_TRUE(sharp.url->ends_with("/Ambrel_A#.mp3"));
    EXPECT_TRUE(sharp.player);
    EXPECT_THAT(console.lines(), IsEmpty());

    // A key with no file leaves player empty and prints "Nope" once.
    const OstraPlayer missing("H", patch(0));
    EXPECT_FALSE(missing.player);
    EXPECT_THAT(console.lines(), ElementsAre("Nope"));
}

} // namespace
} // namespace morvella
