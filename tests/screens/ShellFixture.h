/*
 * Sets up tests of the tab bar shell: SetUp starts the app and shows the tab bar. The helpers tap
 * tabs by index, fetch two of its screens, append songs, and read back every song's name and
 * selection flag. Tab values index the tab bar's view controllers, so their order must match the
 * shell's.
 */
#pragma once

#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "playback/AudioManager.h"
#include "playback/SelectionManager.h"
#include "screens/GroupedPatchesViewController.h"
#include "screens/LiveViewController.h"
#include "screens/ScreenFixture.h"
#include "screens/SetlistViewController.h"
#include "screens/TabBar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morvella::test {

// The loaded library, playback on the virtual clock with the offline renderer, and the app's tab
// bar shell in a phone-sized window (390 x 844, safe area 47 / 34), showing the live screen.
class Shell : public ScreenTest {
protected:
    // live is 0, setlist 1, soundpacks 2 and settings 3; the screen accessors index with these
    // values directly.
    enum Tab : std::size_t { live, setlist, soundpacks, settings };

    void SetUp() override {
        startApp();
        tabs = show<TabBar>(phone, phoneSafeArea);
        driver->layout();
    }

    void tapTab(Tab tab) {
        const ui::Rect bar = driver->frameInWindow(*tabs->tabBarView());
        const ui::Rect item = tabs->tabBar().itemFrame(tab);
        // itemFrame is relative to the tab bar, so the bar's window origin is added to get the tap
        // point.
        driver->tap({bar.minX() + item.midX(), bar.minY() + item.midY()});
    }

    std::shared_ptr<SetlistViewController> setlistScreen() const {
        // Null if the controller at that tab is not of the cast type.
        return std::dynamic_pointer_cast<SetlistViewController>(tabs->viewControllers()[setlist]);
    }
    std::shared_ptr<ui::NavigationController> packsNavigation() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            tabs->viewControllers()[soundpacks]);
    }

    // Songs appended as the new-song sheet would, each in patch `patches[i]` of the patch list.
    void addSongs(const std::vector<std::tuple<std::string, std::string, std::size_t>>& songs) {
        for (const auto& [name, key, patch] : songs)
            users.appendSong(makeSong(name, key, users.thisUser->patchList[patch]));
        // A single post follows the whole batch of appends, once per call, not once per song.
        core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
    }
    std::vector<std::string> songNames() const {
        std::vector<std::string> names;
        // Both readers follow the users.allSongs order, so index i of each refers to the same
        // song.
        for (const auto& song : users.allSongs())
            names.push_back(song->name);
        return names;
    }
    std::vector<bool> selectedFlags() const {
        std::vector<bool> flags;
        for (const auto& song : users.allSongs())
            flags.push_back(song->isSelected);
        return flags;
    }

    std::shared_ptr<TabBar> tabs;
};

} // namespace morvella::test
