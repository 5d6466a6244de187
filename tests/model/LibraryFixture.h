/*
 * Shared helpers for the model tests. PostRecorder subscribes to a set of notification names on
 * the default center and unsubscribes when destroyed. makeSong builds a Song that has not been
 * stored. LoadedLibrary loads the user into the shared UserManager before each test and offers
 * small readers and writers over it.
 */
#pragma once

#include "model/UserManager.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvella::test {

// Records every post of the names it is given, in order.
class PostRecorder {
public:
    // Each observer captures this, so posts are recorded only while the recorder lives; the
    // destructor removes every observer it added.
    explicit PostRecorder(std::vector<std::string> names) {
        for (auto& name : names) {
            ids.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, [this, name] { posts.push_back(name); }));
        }
    }
    ~PostRecorder() {
        for (auto id : ids)
            core::NotificationCenter::defaultCenter().removeObserver(id);
    }
    std::vector<std::string> posts;

private:
    std::vector<core::NotificationCenter::ObserverId> ids;
};

inline std::shared_ptr<Song> makeSong(const std::string& name, const std::string& key,
                                      const std::shared_ptr<Patch>& patch) {
    auto song = std::make_shared<Song>();
    song->name = name;
    song->key = key;
    song->patch = patch;
    // The identifier comes from the name alone, so two songs built with the same name share an
    // identifier.
    song->identifier = "ID-" + name;
    return song;
}

// A library loaded as at start-up, in this test's own empty data folder.
class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override { manager.thisUser = manager.loadUser(); }

    std::vector<std::string> songNames() const {
        std::vector<std::string> names;
        for (const auto& song : manager.allSongs())
            names.push_back(song->name);
        return names;
    }

    void addSongs(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            // Every added song uses key C and the first patch, and the result of appendSong is not
            // checked.
            manager.appendSong(makeSong(name, "C", manager.thisUser->patchList[0]));
        }
    }

    // A running count of commits; tests compare it before and after a call to count that call's
    // writes.
    std::uint64_t writes() const { return manager.realm->committedWriteCount(); }

    // Every fixture works on the one manager that UserManager::shared() returns.
    UserManager& manager = UserManager::shared();
};

} // namespace morvella::test
