// A patch whose stored pictures are picture bombs: 23 KB each, whose headers say 30000 x 30000
// pixels (3.6 GB decoded) and whose data ends after 200 rows.

#include "platform/core/Console.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "screens/PaidPatchesAssignViewController.h"
#include "screens/PurchasedPadsCell.h"
#include "screens/SetlistCell.h"
#include "screens/ShellFixture.h"
#include "support/PictureBomb.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <iterator>
#include <sys/resource.h>

namespace morvella::test {
namespace {

long peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The shell, started on a library whose first slot's patch has a bomb in each picture field.
class HostilePictures : public Shell {
protected:
    void SetUp() override {
        startApp();
        bombed = users.thisUser->slotOne.get();
        const auto bomb = testing_support::pictureBomb(30000, 30000, 200);
        ASSERT_LT(bomb.size(), 30'000u);
        users.realm->write([&] {
            bombed->marbleUnselectedImage = bomb;
            bombed->marbleSelectedImage = bomb;
            bombed->topBarImage = bomb;
        });
        users.appendSong(makeSong("Bombed", "C", bombed));
        tabs = show<TabBar>(phone, phoneSafeArea);
        driver->layout();
    }

    core::ConsoleCapture console; // from before the first screen is made
    const long peakBefore = peakMegabytes();
    std::shared_ptr<Patch> bombed;
};

TEST_F(HostilePictures, EachIsNamedOnceAndDrawsNothingAndTheAppStaysSmall) {
    auto liveScreen = std::dynamic_pointer_cast<LiveViewController>(tabs->viewControllers()[live]);
    // Slot one is chosen on a first start: its marble shows the ringed picture, then a key shows
    // the top-bar picture and publishes the ringed one as artwork.
    driver->screenshot();
    EXPECT_FALSE(liveScreen->imageView->image());
    driver->tap(*liveScreen->collectionView->cellForItem({0, 0}));
    driver->advance(5);
    driver->screenshot();
    EXPECT_FALSE(liveScreen->topBarImage);
    ASSERT_TRUE(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    EXPECT_TRUE(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->artworkPng.empty());
    // Another slot chosen: slot one shows its ringless picture.
    driver->tap(*liveScreen->marbleViewCenter);
    driver->advance(5);
    driver->screenshot();
    EXPECT_FALSE(liveScreen->imageView->image());

    tapTab(setlist);
    driver->advance(5);
    driver->screenshot();
    auto row = std::dynamic_pointer_cast<SetlistCell>(
        setlistScreen()->tableView->cellForRow(ui::indexPathForRow(0)));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->marbleImageView->image());

    tapTab(soundpacks);
    auto packs = std::dynamic_pointer_cast<GroupedPatchesViewController>(
        packsNavigation()->viewControllers().front());
    driver->layout();
    const int pack = bombed->accessLevelRequired.get() == "Veradune" ? 0 : 1;
    driver->tap(*packs->padsTableView->cellForRow(ui::indexPathForRow(pack)));
    driver->advance(ui::NavigationController::pushSeconds + 0.1);
    driver->screenshot();

    // One line for each field, however often it was to be drawn.
    const std::string name = "Patch \"" + bombed->name.get() + "\" field ";
    const std::string refusal = " is 30000 x 30000 pixels, over the limit of 8192 pixels a side "
                                "and 33554432 pixels in all; it is not drawn";
    std::vector<std::string> refused;
    std::copy_if(console.lines().begin(), console.lines().end(), std::back_inserter(refused),
                 [](const std::string& line) { return line.starts_with("The picture in "); });
    EXPECT_THAT(refused, testing::UnorderedElementsAre(
                             "The picture in " + name + "marbleSelectedImage" + refusal,
                             "The picture in " + name + "topBarImage" + refusal,
                             "The picture in " + name + "marbleUnselectedImage" + refusal));
    // Decoded, any one of them would have taken 3.6 GB.
    EXPECT_LT(peakMegabytes() - peakBefore, 500);
}

} // namespace
} // namespace morvella::test
