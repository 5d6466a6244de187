#pragma once

#include "model/KeyNames.h"
#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "playback/AudioManager.h"
#include "playback/OstraPlayer.h"
#include "playback/SelectionManager.h"
#include "screens/LiveViewController.h"
#include "screens/PadsPacksCell.h"
#include "screens/ScreenFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace morvella::test {

// The loaded library, playback on the virtual clock with the offline renderer, and the live
// screen in a phone-sized window (390 x 844, safe area 47 / 34) on a first start.
class LiveScreen : public ScreenTest {
protected:
    void SetUp() override {
        startApp();
        live = show<LiveViewController>(phone, phoneSafeArea);
    }

    std::shared_ptr<PadsPacksCell> keyCell(std::string_view key) {
        driver->layout();
        const auto index = std::find(keyNames.begin(), keyNames.end(), key) - keyNames.begin();
        return std::dynamic_pointer_cast<PadsPacksCell>(
            live->collectionView->cellForItem({0, static_cast<int>(index)}));
    }
    void tapKey(std::string_view key) { driver->tap(*keyCell(key)); }

    // The name of the picture each key shows now, in grid order.
    std::vector<std::string> shownKeyPictures() {
        std::vector<std::string> names;
        for (auto key : keyNames) {
            const auto& shown = keyCell(key)->backgroundImageView->shownImage();
            names.push_back(shown ? shown->name() : "none");
        }
        return names;
    }
    static std::vector<std::string> keyPicturesWithLit(std::string_view lit) {
        std::vector<std::string> names;
        for (auto key : keyNames)
            names.push_back(std::string(key) + (key == lit ? "_On" : "_Off"));
        return names;
    }

    // The newest picture of the top bar: the one in front.
    std::shared_ptr<ui::ImageView> topBarPicture() const {
        return std::dynamic_pointer_cast<ui::ImageView>(live->topBar->subviews().back());
    }

    std::shared_ptr<Patch> slot(int number) const {
        const User& user = *users.thisUser;
        return number == 1   ? user.slotOne.get()
               : number == 2 ? user.slotTwo.get()
                             : user.slotThree.get();
    }
    // Which marbles show their ring (the slot patch's selected picture).
    std::vector<bool> ringedMarbles() const {
        std::vector<bool> ringed;
        const ui::ImageView* views[] = {live->imageView.get(), live->imageView2.get(),
                                        live->imageView3.get()};
        for (int number = 1; number <= 3; ++number) {
            ringed.push_back(samePixels(views[number - 1]->image(),
                                        ui::Image::fromData(slot(number)->marbleSelectedImage)));
        }
        return ringed;
    }

    std::shared_ptr<LiveViewController> live;
};

// How far a dissolve has come at one pixel of a region: 0 where it shows the `before` picture,
// 1 where it shows `after`. The pixel is the one where the two pictures differ most.
class DissolveProbe {
public:
    DissolveProbe(const ui::Screenshot& before, const ui::Screenshot& after, ui::Rect region) {
        double largest = -1;
        for (double y = region.minY() + 0.5; y < region.maxY(); y += 1) {
            for (double x = region.minX() + 0.5; x < region.maxX(); x += 1) {
                const double difference =
                    channel(after.colorAt({x, y})) - channel(before.colorAt({x, y}));
                if (std::abs(difference) > largest) {
                    largest = std::abs(difference);
                    point = {x, y};
                    from = channel(before.colorAt({x, y}));
                    to = channel(after.colorAt({x, y}));
                }
            }
        }
    }
    double progress(const ui::Screenshot& now) const {
        return (channel(now.colorAt(point)) - from) / (to - from);
    }
    double contrast() const { return std::abs(to - from); }

private:
    static double channel(ui::Color color) { return color.red + color.green + color.blue; }
    ui::Point point;
    double from = 0;
    double to = 0;
};

} // namespace morvella::test
