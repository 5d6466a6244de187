/*
 * Tests the setlist, slot and crossfade operations of UserManager on a library loaded by the
 * fixture. Each test counts commits as the difference in writes() around one call, records
 * notifications with PostRecorder, and where relevant captures console lines. The last tests read
 * the pan value from the user defaults and check the helpers that replace unusable stored
 * crossfade and pan values.
 */
#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "model/StoredValues.h"
#include "platform/core/Console.h"
#include "platform/core/UserDefaults.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace morvella {
namespace {

using morvella::test::LoadedLibrary;
using morvella::test::makeSong;
using morvella::test::PostRecorder;
using ::testing::ElementsAre;

// Both names are watched, so a test can show that an operation posts one of them and not the
// other.
const std::vector<std::string> setlistNames{notifications::reloadSetlistViewController,
                                            notifications::reloadPatchesTableView};

TEST_F(LoadedLibrary, DeselectAllSongsCommitsOnePerSongAndPostsOnce) {
    // The empty pass shows that the notification is still posted when there is nothing to commit.
    // The second pass adds three songs and selects the second.
    for (int songs : {0, 3}) {
        addSongs(std::vector<std::string>(static_cast<std::size_t>(songs), "Song"));
        if (songs > 0) {
            manager.realm->write([&] { manager.thisUser->songList[1]->isSelected = true; });
        }
        PostRecorder recorder(setlistNames);
        const auto before = writes();
        manager.deselectAllSongs();
        // One commit per song, including songs whose flag was already false.
        EXPECT_EQ(writes() - before, static_cast<std::uint64_t>(songs));
        EXPECT_THAT(recorder.posts, ElementsAre("reloadSetlistViewController"));
        for (const auto& song : manager.allSongs())
            EXPECT_FALSE(song->isSelected);
    }
}

TEST_F(LoadedLibrary, SelectSongMarksTheFirstSongWithItsIdentifierOnly) {
    addSongs({"A", "B", "C"});
    manager.realm->write([&] { manager.thisUser->songList[0]->isSelected = true; });
    // The twin has B's identifier "ID-B" but a different key and patch, so a match here can only
    // come from the identifier.
    const auto twin = makeSong("B", "D", manager.thisUser->patchList[1]); // same identifier as B

    PostRecorder recorder(setlistNames);
    const auto before = writes();
    manager.selectSong(twin);
    // Three commits clear A, B and C, and one more marks B: four in all.
    EXPECT_EQ(writes() - before, 4u);
    EXPECT_THAT(recorder.posts, ElementsAre("reloadSetlistViewController"));
    std::vector<bool> flags;
    for (const auto& song : manager.allSongs())
        flags.push_back(song->isSelected);
    EXPECT_THAT(flags, ElementsAre(false, true, false));
}

TEST_F(LoadedLibrary, SelectingAnUnknownSongClearsEveryFlagAndStillPosts) {
    addSongs({"A", "B"});
    manager.realm->write([&] { manager.thisUser->songList[1]->isSelected = true; });
    PostRecorder recorder(setlistNames);
    // No stored song has the identifier "ID-Elsewhere", so only the clearing pass runs.
    manager.selectSong(makeSong("Elsewhere", "C", nullptr));
    EXPECT_THAT(recorder.posts, ElementsAre("reloadSetlistViewController"));
    for (const auto& song : manager.allSongs())
        EXPECT_FALSE(song->isSelected);
}

TEST_F(LoadedLibrary, UpdateSlotChangesOnlyTheNamedSlotAndAlwaysPosts) {
    struct Case {
        std::int64_t index;
        std::array<std::size_t, 3> expectedSlots; // positions in patchList
        bool reportsIssue;
    };
    // The cases build on each other. Index 1 sets slotTwo to patch 9, giving {0, 9, 2}; index 0
    // then gives {9, 9, 2}; and index 2 gives {9, 9, 9}. Indexes 3 and -1 are out of range: they
    // commit nothing, print one issue line and leave the slots as they are.
    const Case cases[] = {{1, {0, 9, 2}, false},
                          {0, {9, 9, 2}, false},
                          {2, {9, 9, 9}, false},
                          {3, {9, 9, 9}, true},
                          {-1, {9, 9, 9}, true}};
    const auto& patches = manager.thisUser->patchList;
    for (const auto& c : cases) {
        core::ConsoleCapture console;
        PostRecorder recorder(setlistNames);
        const auto before = writes();
        manager.updateSlot(c.index, patches[9]);
        EXPECT_EQ(writes() - before, c.reportsIssue ? 0u : 1u) << c.index;
        // The patches notification is posted even when the index is rejected.
        EXPECT_THAT(recorder.posts, ElementsAre("reloadPatchesTableView"));
        EXPECT_EQ(console.lines(), c.reportsIssue ? std::vector<std::string>{"Issue at updateSlot"}
                                                  : std::vector<std::string>{});
        EXPECT_EQ(manager.thisUser->slotOne.get(), patches[c.expectedSlots[0]]) << c.index;
        EXPECT_EQ(manager.thisUser->slotTwo.get(), patches[c.expectedSlots[1]]) << c.index;
        EXPECT_EQ(manager.thisUser->slotThree.get(), patches[c.expectedSlots[2]]) << c.index;
    }
}

TEST_F(LoadedLibrary, MoveSongTakesTheEntryOutAndPutsItAtTheTarget) {
    struct Case {
        std::int64_t from, to;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{0, 2, {"B", "C", "A", "D"}},
                          {3, 0, {"D", "A", "B", "C"}},
                          {1, 1, {"A", "B", "C", "D"}},
                          {0, 3, {"B", "C", "D", "A"}}};
    for (const auto& c : cases) {
        // Removing the first entry until the list is empty resets it to A, B, C, D for each case.
        manager.realm->write([&] {
            while (manager.thisUser->songList.size() > 0) {
                manager.realm->remove(manager.thisUser->songList[0]);
            }
        });
        addSongs({"A", "B", "C", "D"});
        PostRecorder recorder(setlistNames);
        const auto before = writes();
        // The entry is removed at from and then inserted at to. From 0 to 2, taking A out leaves B
        // C D, and inserting it at 2 gives B C A D. A move from 1 to 1 still commits once.
        manager.moveSong(c.from, c.to);
        EXPECT_EQ(writes() - before, 1u);
        EXPECT_EQ(songNames(), c.expected) << c.from << "->" << c.to;
        EXPECT_THAT(recorder.posts, ElementsAre("reloadSetlistViewController"));
    }
}

TEST_F(LoadedLibrary, DeleteSongClosesUpTheListAndKeepsItsPatch) {
    addSongs({"A", "B", "C"});
    const auto patch = manager.thisUser->songList[1]->patch.get();
    PostRecorder recorder(setlistNames);

    auto before = writes();
    // A song whose identifier matches nothing commits nothing.
    manager.deleteSong(makeSong("Unknown", "C", nullptr));
    EXPECT_EQ(writes(), before);

    manager.deleteSong(manager.allSongs()[1]);
    EXPECT_EQ(writes() - before, 1u);
    EXPECT_EQ(songNames(), (std::vector<std::string>{"A", "C"}));
    // The Song record itself is removed, not only its list entry, while all ten patches stay in
    // patchList; B's patch is patchList[0] because addSongs always uses it.
    EXPECT_EQ(manager.realm->objects<Song>().size(), 2u);
    EXPECT_EQ(manager.thisUser->patchList.size(), 10u);
    EXPECT_EQ(manager.thisUser->patchList[0], patch);
    EXPECT_TRUE(recorder.posts.empty());
}

TEST_F(LoadedLibrary, AppendedSongIsTheStoredRecordAndComesLast) {
    addSongs({"A", "B"});
    // A name holding quotes, a semicolon and dashes has to be stored and read back character for
    // character.
    const auto song =
        makeSong("Hostile '); DROP TABLE Song;--", "G#", manager.thisUser->patchList[3]);
    manager.appendSong(song);
    const auto songs = manager.allSongs();
    ASSERT_EQ(songs.size(), 3u);
    // allSongs returns the very object that was passed in, now stored and still not selected.
    EXPECT_EQ(songs.back(), song);
    EXPECT_TRUE(song->isStored());
    EXPECT_FALSE(song->isSelected);
    EXPECT_EQ(manager.realm->objects<Song>().back()->name.get(), "Hostile '); DROP TABLE Song;--");
}

TEST_F(LoadedLibrary, PatchesInPackFollowPatchListOrder) {
    auto namesOf = [](const std::vector<std::shared_ptr<Patch>>& patches) {
        std::vector<std::string> result;
        for (const auto& patch : patches)
            result.push_back(patch->name);
        return result;
    };
    EXPECT_THAT(namesOf(manager.patchesInPack("Veradune")),
                ElementsAre("Ambrel", "Corvane", "Dellisk", "Fennow", "Galvio"));
    EXPECT_THAT(namesOf(manager.patchesInPack("Quensil")),
                ElementsAre("Hestra", "Ilvanne", "Jorreth", "Kessil", "Lumarre"));
    // Pack names are matched with case, so the lowercase name finds no patches.
    EXPECT_TRUE(manager.patchesInPack("veradune").empty());
}

TEST_F(LoadedLibrary, SetCrossfadePrintsAndStoresTheValueAsGiven) {
    core::ConsoleCapture console;
    PostRecorder recorder(setlistNames);
    const auto before = writes();
    manager.setCrossfade(0.15f);
    EXPECT_EQ(writes() - before, 1u);
    // The console line is "**" followed by the value, and the value is stored without being
    // adjusted.
    EXPECT_THAT(console.lines(), ElementsAre("**0.15"));
    EXPECT_EQ(manager.thisUser->crossFade.get(), 0.15f);
    EXPECT_TRUE(recorder.posts.empty());
}

TEST(PanValue, AbsentIsStoredAsZeroThenTheStoredValueIsRead) {
    auto& defaults = core::UserDefaults::standard();
    ASSERT_FALSE(defaults.hasObject("Pan"));
    // With no "Pan" key, the call writes 0 to the defaults and returns it; later calls read what
    // is stored, here -1, which is in range.
    EXPECT_EQ(UserManager::shared().panValue(), 0.0f);
    EXPECT_TRUE(defaults.hasObject("Pan"));
    defaults.setFloat(-1.0f, "Pan");
    EXPECT_EQ(UserManager::shared().panValue(), -1.0f);
}

TEST(PanValue, AnOutOfRangeStoredValueIsClampedWithOneWarningAndLeftStored) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setFloat(7.5f, "Pan");
    core::ConsoleCapture console;
    // 7.5 is clamped to 1.0 on both calls, the warning is printed only once, and the stored 7.5 is
    // left as it is.
    EXPECT_EQ(UserManager::shared().panValue(), 1.0f);
    EXPECT_EQ(UserManager::shared().panValue(), 1.0f);
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(defaults.floatForKey("Pan"), 7.5f);
}

TEST(StoredValues, UnusableCrossfadesFallBackToTheDefault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Zero, negative and non-finite crossfades fall back to the default; positive finite values
    // are kept, 2.0 included.
    for (float stored : {0.0f, -0.07f, nan, infinity}) {
        EXPECT_EQ(usableCrossFade(stored), defaultCrossFade) << stored;
    }
    for (float stored : {0.03f, 0.07f, 0.15f, 2.0f})
        EXPECT_EQ(usableCrossFade(stored), stored);
    // usablePan maps NaN to 0 and clamps values to the range -1 to 1, so -3 becomes -1, while 0.5
    // is kept.
    EXPECT_EQ(usablePan(nan), 0.0f);
    EXPECT_EQ(usablePan(-3.0f), -1.0f);
    EXPECT_EQ(usablePan(0.5f), 0.5f);
}

} // namespace
} // namespace morvella
