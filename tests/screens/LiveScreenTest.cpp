/*
 * Tests the live screen. Layout geometry is checked across screen sizes; the other tests cover the
 * first-start state, marble and key taps choosing a patch and key, how the top bar and ring
 * dissolve and the pads crossfade, held keys, song flags, and whether views and constraints stay
 * bounded over many taps. Most tests use the LiveScreen fixture, with a virtual clock, offline
 * audio and a first start. The geometry test builds its own controller so it can vary the screen.
 */
#include "screens/LiveScreenFixture.h"
#include "screens/TopBarHeight.h"

#include <gmock/gmock.h>

namespace morvella::test {
namespace {

using ::testing::ElementsAre;

// The expected heights of the marble row, grid and top bar, and the side of each square key, for
// one screen and safe area.
struct GeometryCase {
    ui::Size screen;
    ui::EdgeInsets safeArea;
    double marbleRow;
    double grid;
    double topBar;
    double key;
};

// Does its own setup instead of using the fixture so that each case can change the screen before a
// fresh controller is built.
TEST(LiveScreenGeometry, BarGridAndMarblesShareTheSafeArea) {
    core::RunLoop::useVirtualClock();
    audio::OfflineOutput::install();
    UserManager::shared().thisUser = UserManager::shared().loadUser();
    // Worked for the first case: the safe bottom is 844 - 34 = 810, so the row ends at 795. Above
    // it the grid takes 520 and the bar 163, and 795 - 65 - 520 - 163 = 47, the top inset. The
    // desktop case is 763 - 15 = 748 = 65 + 520 + 163, with the bar starting at 0.
    const std::vector<GeometryCase> cases{
        {{390, 844}, {47, 0, 34, 0}, 65, 520, 163, 116},
        {{375, 812}, {44, 0, 34, 0}, 62.5, 500, 156.5, 111},
        {{390, 763}, {}, 65, 520, 163, 116}, // the desktop: the phone's safe area alone
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.screen.width);
        ui::TestDriver::useScreen(testCase.screen, testCase.safeArea);
        auto live = std::make_shared<LiveViewController>();
        ui::TestDriver driver(live);
        // topBarHeight is global, so it reads zero only before the first case's layout. Later
        // cases start with the value left by the previous one.
        if (&testCase == &cases.front()) {
            EXPECT_EQ(topBarHeight, 0) << "before the first layout";
        }
        driver.layout();

        const double safeBottom = testCase.screen.height - testCase.safeArea.bottom;
        const ui::Rect row = driver.frameInWindow(*live->stackView);
        const ui::Rect grid = driver.frameInWindow(*live->collectionView);
        const ui::Rect bar = driver.frameInWindow(*live->topBar);
        // Edges fall on the phone's pixels, a third of a point apart.
        constexpr double pixel = 1.0 / 3;
        // The marble row sits exactly 15 points above the safe bottom.
        EXPECT_EQ(row.maxY(), safeBottom - 15);
        EXPECT_NEAR(row.height(), testCase.marbleRow, pixel);
        EXPECT_EQ(row.width(), testCase.screen.width);
        EXPECT_EQ(grid.height(), testCase.grid);
        EXPECT_EQ(grid.maxY(), row.minY());
        EXPECT_EQ(bar.minY(), testCase.safeArea.top);
        EXPECT_EQ(bar.maxY(), grid.minY());
        EXPECT_NEAR(bar.height(), testCase.topBar, pixel);
        // Layout publishes the bar's height in the global topBarHeight.
        EXPECT_EQ(topBarHeight, bar.height());
        const ui::Rect marble = driver.frameInWindow(*live->imageView2);
        EXPECT_NEAR(marble.width(), testCase.screen.width / 3, pixel);
        EXPECT_NEAR(marble.midX(), testCase.screen.width / 2, pixel);

        // All 12 keys have a frame laid out, and each must lie within the grid's height.
        ASSERT_EQ(live->collectionView->collectionViewLayout().itemFrames().size(), 12u);
        for (const auto& [indexPath, frame] :
             live->collectionView->collectionViewLayout().itemFrames()) {
            EXPECT_EQ(frame.size, (ui::Size{testCase.key, testCase.key}));
            EXPECT_LE(frame.maxY(), testCase.grid) << "the grid does not scroll";
        }
        // The last cell's background picture must fill its cell exactly.
        const auto cell = live->collectionView->cellForItem({0, 11});
        EXPECT_EQ(driver.frameInWindow(
                      *std::dynamic_pointer_cast<PadsPacksCell>(cell)->backgroundImageView),
                  driver.frameInWindow(*cell));
    }
}

TEST_F(LiveScreen, FirstStartShowsSlotOneChosenAndSilent) {
    driver->layout();
    ASSERT_TRUE(selection.currentPatch());
    EXPECT_EQ(selection.currentPatch(), slot(1));
    EXPECT_EQ(slot(1)->name.get(), users.patchesManager.names[0]);
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit(""));
    // Only the initial picture is present: notifications posted during loading must not add bar
    // pictures.
    ASSERT_EQ(live->topBar->subviews().size(), 1u) << "the posts at load do not reach the screen";
    EXPECT_EQ(topBarPicture()->image(), ui::Image::named("Viz_OFF"));
    EXPECT_EQ(topBarPicture()->contentMode(), ui::ContentMode::scaleAspectFit);
    EXPECT_THAT(ringedMarbles(), ElementsAre(true, false, false));
    EXPECT_TRUE(audioManager.playerArray().empty());
    EXPECT_EQ(peakOver(1), 0);
}

TEST_F(LiveScreen, CentreMarbleWithNoKeyChoosesSlotTwoSilently) {
    // Records the named posts in order, so the expected list below checks their sequence as well
    // as their count.
    PostRecorder posts({notifications::reloadSetlistViewController, notifications::updateTopBar});
    const auto tapsBefore = lightTaps();
    // Waiting lets anything left from startup settle before the before screenshot.
    driver->advance(4);
    const ui::Rect centreMarble = driver->frameInWindow(*live->imageView2);
    const ui::Screenshot before = driver->screenshot();

    driver->tap(*live->marbleViewCenter);
    EXPECT_EQ(lightTaps(), tapsBefore + 1);
    EXPECT_EQ(posts.posts, (std::vector<std::string>{"reloadSetlistViewController", "updateTopBar",
                                                     "reloadSetlistViewController"}));
    EXPECT_EQ(selection.currentPatch(), slot(2));
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(topBarPicture()->image(), ui::Image::named("Viz_OFF"));
    EXPECT_THAT(ringedMarbles(), ElementsAre(false, true, false));

    // The ring dissolves in over 0.2 s.
    driver->advance(0.1);
    const ui::Screenshot halfway = driver->screenshot();
    driver->advance(0.1);
    // The probe takes the pixel that changes most between the before frame and the fully dissolved
    // frame. At 0.1 s of a 0.2 s dissolve, its progress should be about 0.5.
    const DissolveProbe ring(before, driver->screenshot(), centreMarble);
    // Requiring contrast keeps the progress ratio from dividing by a near-zero change.
    ASSERT_GT(ring.contrast(), 0.3);
    EXPECT_NEAR(ring.progress(halfway), 0.5, 0.05);
    EXPECT_TRUE(audioManager.playerArray().empty());
    EXPECT_EQ(peakOver(1), 0);
}

// With C playing on slot one, tapping the right marble must start slot three's pad in C, while the
// first pad fades toward 0 and the new one toward 1.
TEST_F(LiveScreen, MarbleWhileAKeyIsLitCrossfadesToItsPadInTheSameKey) {
    tapKey("C");
    driver->advance(10);
    ASSERT_EQ(audioManager.playerArray().size(), 1u);
    const auto first = audioManager.playerArray().front();

    std::vector<std::string> topBarPosts;
    // Records the current patch's name at each updateTopBar post, which shows the order of the
    // post relative to the patch change.
    auto observer =
        core::NotificationCenter::defaultCenter().addObserver(notifications::updateTopBar, [&] {
            topBarPosts.push_back(selection.currentPatch()->name.get());
        });
    const ui::Rect bar = driver->frameInWindow(*live->topBar);
    const ui::Screenshot before = driver->screenshot();
    driver->tap(*live->marbleViewRight);
    core::NotificationCenter::defaultCenter().removeObserver(observer);

    EXPECT_EQ(topBarPosts, (std::vector<std::string>{slot(1)->name, slot(3)->name}))
        << "the first while the previous patch is still current";
    ASSERT_EQ(audioManager.playerArray().size(), 1u);
    const auto second = audioManager.playerArray().front();
    EXPECT_EQ(second->patch, slot(3));
    EXPECT_EQ(second->key, "C");
    EXPECT_EQ(first->destinationVolume, 0.0F);
    EXPECT_EQ(second->destinationVolume, 1.0F);
    EXPECT_THAT(ringedMarbles(), ElementsAre(false, false, true));
    EXPECT_TRUE(samePixels(topBarPicture()->image(), ui::Image::fromData(slot(3)->topBarImage)));

    // The bar dissolves over crossFade x 50 = 3.5 s, half the pads' 7 s fade.
    driver->advance(1.75);
    // 1.75 s is half the 3.5 s dissolve. The new pad's volume is only required to have risen past
    // 0.2 by then.
    const ui::Screenshot halfway = driver->screenshot();
    EXPECT_GT(second->player->volume(), 0.2F);
    driver->advance(1.75);
    const DissolveProbe dissolve(before, driver->screenshot(), bar);
    ASSERT_GT(dissolve.contrast(), 0.3);
    EXPECT_NEAR(dissolve.progress(halfway), 0.5, 0.05);
    // This brings the total to 7.5 s, past the 7 s pad fade, so the volume should have settled at
    // 1.
    driver->advance(4);
    EXPECT_NEAR(second->player->volume(), 1.0F, 1e-4);
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit("C"));
}

TEST_F(LiveScreen, TappingTheLitKeyTurnsItOffAndFadesThePadOut) {
    tapKey("F#");
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit("F#"));
    EXPECT_TRUE(samePixels(topBarPicture()->image(), ui::Image::fromData(slot(1)->topBarImage)));
    EXPECT_GT(peakOver(8), 0.01);

    // A second tap on the same key unlights it and restores the idle bar.
    tapKey("F#");
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit(""));
    EXPECT_EQ(topBarPicture()->image(), ui::Image::named("Viz_OFF"));
    // 7.5 s outlasts the fade-out, so the pad must be silent afterwards.
    driver->advance(7.5);
    EXPECT_EQ(peakOver(1), 0) << "faded out";
}

TEST_F(LiveScreen, AKeyWithNoCurrentPatchLightsNothing) {
    selection.setCurrentPatch(nullptr); // as a tap on the selected song of the setlist leaves it
    PostRecorder posts({notifications::reloadSetlistViewController});
    const auto tapsBefore = lightTaps();
    tapKey("D");
    EXPECT_EQ(lightTaps(), tapsBefore + 1);
    // The tap still posts the setlist reload twice and gives haptic feedback, but lights no key
    // and starts no player.
    EXPECT_EQ(posts.posts.size(), 2u);
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit(""));
    EXPECT_TRUE(audioManager.playerArray().empty());
    EXPECT_EQ(peakOver(1), 0);
}

TEST_F(LiveScreen, AHeldKeyShowsItsLitPicture) {
    tapKey("A");
    const auto held = keyCell("E");
    driver->press(*held);
    driver->advance(1);
    std::vector<std::string> expected = keyPicturesWithLit("A");
    // Index 7 is E's place in keyNames order; the held key shows lit beside the selected A.
    expected[7] = "E_On";
    EXPECT_EQ(shownKeyPictures(), expected);
    EXPECT_EQ(selection.currentKey(), "A") << "holding selects nothing yet";

    // Releasing away from the key cancels the press, so the selection stays A and E returns to its
    // unlit picture.
    driver->moveTo(driver->centerInWindow(*live->topBar));
    driver->release();
    EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit("A"));
    EXPECT_EQ(selection.currentKey(), "A");
}

TEST_F(LiveScreen, EveryTapClearsTheSongFlagsBeforeAndAfterItsSelection) {
    auto song = makeSong("Opener", "G", slot(2));
    users.appendSong(song);
    users.selectSong(song);
    std::vector<bool> flagAtEachPost;
    PostRecorder posts({notifications::reloadSetlistViewController});
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        notifications::updateKeys, [&] { flagAtEachPost.push_back(song->isSelected); });

    tapKey("B");
    core::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(posts.posts.size(), 2u);
    // updateKeys fires once, and the song is already unselected by then.
    EXPECT_EQ(flagAtEachPost, std::vector<bool>{false}) << "cleared before the key is chosen";
    EXPECT_FALSE(song->isSelected);
}

TEST_F(LiveScreen, ThousandsOfTapsKeepTheScreenTheSameSize) {
    // Each top-bar picture brings three constraints of its own; the rest must stay as they are.
    auto countConstraints = [this](const ui::View& view, auto& self) -> std::size_t {
        std::size_t count = view.installedConstraintCount();
        for (const auto& child : view.subviews())
            count += self(*child, self);
        if (&view == live->view().get())
            count -= 3 * live->topBar->subviews().size();
        return count;
    };
    const auto stack = live->stackView;
    auto tapAround = [&](int taps) {
        for (int tap = 0; tap < taps; ++tap) {
            // Every fifth tap (4, 9, 14, ...) is a marble: even taps hit the left marble and odd
            // ones the centre. The other taps cycle through the keys in order.
            if (tap % 5 == 4) {
                driver->tap(tap % 2 == 0 ? *live->marbleViewLeft : *live->marbleViewCenter);
            } else {
                tapKey(keyNames[static_cast<std::size_t>(tap) % keyNames.size()]);
            }
            // Taps 0, 7, 14 and so on wait 4 s, long enough for a 3.5 s dissolve to finish. The
            // rest wait 0.3 s, so dissolves overlap.
            driver->advance(tap % 7 == 0 ? 4 : 0.3);
        }
    };
    tapAround(20);
    // The baseline is taken after 20 taps, when the screen has settled into its steady shape.
    const std::size_t constraints = countConstraints(*live->view(), countConstraints);
    tapAround(1000);
    // Calling viewWillAppear again checks that reappearing adds no constraints either.
    live->viewWillAppear(false);
    driver->layout();
    EXPECT_EQ(countConstraints(*live->view(), countConstraints), constraints);
    // At 0.3 s per tap, about 12 dissolves can overlap within 3.5 s, which leaves room under 16.
    EXPECT_LE(live->topBar->subviews().size(), 16u)
        << "a dissolve lasts 3.5 s, taps come every 0.3";
    EXPECT_EQ(live->view()->subviews().size(), 3u);
    EXPECT_EQ(live->stackView, stack) << "one marble row for the life of the screen";
    EXPECT_EQ(live->collectionView->subviews().size(), 12u) << "cells are reused";
}

} // namespace
} // namespace morvella::test
