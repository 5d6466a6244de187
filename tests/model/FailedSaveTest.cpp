#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/core/Console.h"
#include "platform/store/FullDisk.h"
#include "platform/store/SqliteQuery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <ostream>

namespace morvella {
namespace {

using morvella::test::makeSong;
using morvella::test::PostRecorder;
using store_test::FullDisk;
using store_test::queryColumn;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A loaded library on a disk that can be made full, with the songs A, B (selected) and C.
class FailedSave : private store_test::FillableDiskInstalled, public test::LoadedLibrary {
protected:
    void SetUp() override {
        LoadedLibrary::SetUp();
        addSongs({"A", "B", "C"});
        manager.realm->write([&] { manager.thisUser->songList[1]->isSelected = true; });
        manager.onWriteFailure = [this](const std::string& fileChange, const std::string&) {
            ++alerts;
            fileChanges.push_back(fileChange);
        };
    }

    // The setlist, the crossfade and the slots, as memory holds them ...
    std::vector<std::string> inMemory() const {
        const User& user = *manager.thisUser;
        std::string songs;
        for (const auto& song : user.songList)
            songs += song->name.get() + (song->isSelected ? "* " : " ");
        char crossFade[32];
        std::snprintf(crossFade, sizeof crossFade, "%.6f", static_cast<double>(user.crossFade));
        return {songs, crossFade,
                user.slotOne.get()->name.get() + " " + user.slotTwo.get()->name.get() + " " +
                    user.slotThree.get()->name.get(),
                std::to_string(manager.realm->objects<Song>().size())};
    }
    // ... and as the file holds them, read past the store.
    std::vector<std::string> inFile() const {
        const std::string& path = manager.realm->path();
        auto one = [&](const std::string& sql) {
            const auto rows = queryColumn(path, sql);
            return rows.empty() ? std::string() : rows.front();
        };
        return {one("SELECT group_concat(name || iif(isSelected, '* ', ' '), '') FROM (SELECT "
                    "s.name, s.isSelected FROM User_songList l JOIN Song s ON s.id = l.target "
                    "ORDER BY l.position)"),
                one("SELECT printf('%.6f', crossFade) FROM User"),
                one("SELECT (SELECT name FROM Patch WHERE id = u.slotOne) || ' ' || (SELECT name "
                    "FROM Patch WHERE id = u.slotTwo) || ' ' || (SELECT name FROM Patch WHERE id "
                    "= u.slotThree) FROM User u"),
                one("SELECT count(*) FROM Song")};
    }

    int alerts = 0;
    std::vector<std::string> fileChanges; // what each alert was told another program did
};

const std::vector<std::string> notificationNames{notifications::reloadSetlistViewController,
                                                 notifications::reloadPatchesTableView};

TEST_F(FailedSave, EveryOperationOnAFullDiskChangesNothingStillPostsAndWorksOnceThereIsRoom) {
    struct Case {
        const char* name;
        std::function<bool(UserManager&)> operation;
        std::vector<std::string> posts;
    };
    const Case cases[] = {
        {"appendSong",
         [](UserManager& m) { return m.appendSong(makeSong("D", "E", m.thisUser->patchList[4])); },
         {}},
        {"deselectAllSongs",
         [](UserManager& m) { return m.deselectAllSongs(); },
         {notifications::reloadSetlistViewController}},
        {"selectSong",
         [](UserManager& m) { return m.selectSong(m.allSongs()[2]); },
         {notifications::reloadSetlistViewController}},
        {"moveSong",
         [](UserManager& m) { return m.moveSong(0, 2); },
         {notifications::reloadSetlistViewController}},
        {"deleteSong", [](UserManager& m) { return m.deleteSong(m.allSongs()[1]); }, {}},
        {"updateSlot",
         [](UserManager& m) { return m.updateSlot(1, m.thisUser->patchList[9]); },
         {notifications::reloadPatchesTableView}},
        {"setCrossfade", [](UserManager& m) { return m.setCrossfade(0.12f); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = inMemory();
        ASSERT_EQ(inFile(), before);
        {
            FullDisk full;
            PostRecorder recorder(notificationNames);
            EXPECT_FALSE(c.operation(manager));
            EXPECT_EQ(recorder.posts, c.posts);
            EXPECT_EQ(inMemory(), before);
        }
        EXPECT_EQ(inFile(), before);

        EXPECT_TRUE(c.operation(manager));
        EXPECT_NE(inMemory(), before);
        EXPECT_EQ(inFile(), inMemory());
        // Back to A, B (selected), C for the next case.
        manager.realm->write([&] {
            for (const auto& song : manager.realm->objects<Song>())
                manager.realm->remove(song);
        });
        addSongs({"A", "B", "C"});
        manager.selectSong(manager.allSongs()[1]);
    }
}

TEST_F(FailedSave, TheUserIsToldOncePerRunOfFailures) {
    core::ConsoleCapture console;
    {
        FullDisk full;
        manager.setCrossfade(0.1f);
        manager.moveSong(0, 1);
        // A's flag is false already: its write changes no page and commits even on a full disk,
        // which must not count as the disk having room again.
        manager.deselectAllSongs();
        manager.deselectAllSongs();
    }
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(console.lines().size(), 2u); // the crossfade's own line, then the failure
    EXPECT_THAT(console.lines()[1], HasSubstr("database or disk is full"));
    EXPECT_THAT(console.lines()[1], HasSubstr("\"" + manager.realm->path() + "\""));

    console.clear();
    EXPECT_TRUE(manager.moveSong(0, 1));
    {
        FullDisk full;
        manager.moveSong(0, 1);
        manager.moveSong(0, 1);
    }
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(console.lines().size(), 1u);
}

TEST_F(FailedSave, APerSongLoopStopsAtTheFirstFailureAndKeepsWhatItCommitted) {
    // C selected too; the write to B's flag fails, as a statement does on a full disk.
    manager.realm->write([&] { manager.thisUser->songList[2]->isSelected = true; });
    manager.realm->write([&] { manager.thisUser->songList[0]->isSelected = true; });
    ASSERT_EQ(manager.realm->executeForTesting(
                  "CREATE TRIGGER full BEFORE UPDATE ON Song WHEN "
                  "OLD.name = 'B' BEGIN SELECT RAISE(ABORT, 'no room'); END"),
              "");
    PostRecorder recorder(notificationNames);
    EXPECT_FALSE(manager.selectSong(manager.allSongs()[0]));
    EXPECT_THAT(recorder.posts, ElementsAre(notifications::reloadSetlistViewController));
    // A was cleared and stays so; B's write was undone; C's and the selection were never made.
    EXPECT_EQ(inMemory()[0], "A B* C* ");
    EXPECT_EQ(inFile(), inMemory());
    EXPECT_EQ(alerts, 1);
}

TEST(FailedSaveDeathTest, AFailedWriteWhileLoadingStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loadOnAFullDisk = [] {
        store_test::installFillableDisk();
        UserManager& manager = UserManager::shared();
        FullDisk full;
        manager.loadUser();
    };
    EXPECT_DEATH(loadOnAFullDisk(),
                 "Fatal error: Cannot write to the library .*library.sqlite.*: database or disk "
                 "is full: file UserManager.cpp");
}

} // namespace
} // namespace morvella

namespace morvella {
namespace {

// What another program does to the library's files while the app runs, and what the user is told.
struct FilesChange {
    const char* name;
    std::function<void(const std::string& library)> apply;
    const char* named;  // the file the alert names ...
    const char* suffix; // ... at the library's path with this suffix ...
    const char* what;   // ... and what happened to it
};

void PrintTo(const FilesChange& change, std::ostream* out) {
    *out << change.name;
}

class FilesChangedUnderTheApp : public FailedSave,
                                public ::testing::WithParamInterface<FilesChange> {};

TEST_P(FilesChangedUnderTheApp, EveryLaterChangeIsRefusedTheUserIsToldOnceAndMemoryIsKept) {
    const FilesChange& change = GetParam();
    const std::string library = manager.realm->path();
    // As a library used before this start: the file holds pages, and the log holds pages after.
    ASSERT_EQ(manager.realm->executeForTesting("PRAGMA wal_checkpoint"), "");
    ASSERT_TRUE(manager.moveSong(0, 1));
    const auto before = inMemory();
    core::ConsoleCapture console;
    change.apply(library);

    EXPECT_FALSE(manager.appendSong(makeSong("D", "E", manager.thisUser->patchList[4])));
    EXPECT_FALSE(manager.selectSong(manager.allSongs()[2]));
    // Having nothing to write ends an ordinary run of failures, but not this one.
    EXPECT_TRUE(manager.deleteSong(makeSong("Unknown", "C", nullptr)));
    EXPECT_FALSE(manager.setCrossfade(0.12f));
    EXPECT_EQ(inMemory(), before);
    EXPECT_EQ(alerts, 1);
    EXPECT_THAT(fileChanges, ElementsAre(std::string(change.named) + " \"" + library +
                                         change.suffix + "\" " + change.what));
    const auto failures =
        std::count_if(console.lines().begin(), console.lines().end(),
                      [](const std::string& line) { return line.starts_with("Could not save"); });
    EXPECT_EQ(failures, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesChangedUnderTheApp,
    ::testing::Values(FilesChange{"LibraryDeleted",
                                  [](const std::string& library) {
                                      for (const char* suffix : {"", "-wal", "-shm"})
                                          std::filesystem::remove(library + suffix);
                                  },
                                  "the library", "", "was deleted or moved away"},
                      FilesChange{"LibraryEmptied",
                                  [](const std::string& library) {
                                      std::ofstream(library, std::ios::trunc);
                                  },
                                  "the library", "", "was emptied"},
                      FilesChange{"LogEmptied",
                                  [](const std::string& library) {
                                      std::ofstream(library + "-wal", std::ios::trunc);
                                  },
                                  "the library's write-ahead log", "-wal", "was emptied"}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace morvella
