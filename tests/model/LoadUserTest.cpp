/*
 * Checks how UserManager::loadUser builds or reuses the stored user record. On a first start it
 * stores the catalogue and links the first three patches as slots. On later starts it writes
 * nothing, appends only the catalogue names the stored list lacks, resets all slots when any one
 * is empty, and takes the first of several user records. Earlier starts run in a forked child, so
 * their in-memory state never reaches the test process and only what they stored remains. Each
 * test counts committed writes around loadUser to pin down how many transactions it made.
 */
#include "model/Library.h"
#include "model/Slot.h"
#include "model/UserManager.h"
#include "platform/core/Image.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvella {
namespace {

// The catalogue's names in catalogue order; a fresh user's patchList must match it exactly.
const std::vector<std::string> catalogueNames{"Ambrel", "Corvane", "Dellisk", "Fennow", "Galvio",
                                              "Hestra", "Ilvanne", "Jorreth", "Kessil", "Lumarre"};

// Runs `body` in a child process, as an earlier start of the app would, and waits for it.
template <class Body> void inEarlierStart(Body body) {
    const pid_t child = fork();
    // The child runs the body and leaves with _exit, so it never returns into the test runner or
    // runs static destructors.
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    // The parent blocks until that child ends and requires a normal exit with status 0, so a crash
    // inside the body fails the test.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> names(const store::List<Patch>& patches) {
    std::vector<std::string> result;
    for (const auto& patch : patches)
        result.push_back(patch->name);
    return result;
}

TEST(LoadUser, FirstStartStoresTheCatalogueAndLinksTheFirstThreeAsSlots) {
    auto& manager = UserManager::shared();
    const auto before = manager.realm->committedWriteCount();
    const auto user = manager.loadUser();

    // A first start commits exactly twelve transactions.
    EXPECT_EQ(manager.realm->committedWriteCount() - before, 12u);
    ASSERT_EQ(manager.realm->objects<User>().size(), 1u);
    EXPECT_EQ(manager.realm->objects<User>().front(), user);
    EXPECT_EQ(names(user->patchList), catalogueNames);
    for (std::size_t i = 0; i < user->patchList.size(); ++i) {
        const auto& patch = user->patchList[i];
        // The first five catalogue patches need "Veradune" and the remaining five need "Quensil".
        EXPECT_EQ(patch->accessLevelRequired.get(), i < 5 ? "Veradune" : "Quensil");
        EXPECT_FALSE(patch->slot.get().has_value());
        for (const auto* png :
             {&patch->marbleUnselectedImage, &patch->marbleSelectedImage, &patch->topBarImage}) {
            // Each of the three stored PNG fields must decode as an image.
            EXPECT_TRUE(core::Image::fromData(png->get())) << patch->name.get();
        }
    }
    EXPECT_EQ(user->slotOne.get(), user->patchList[0]);
    EXPECT_EQ(user->slotTwo.get(), user->patchList[1]);
    EXPECT_EQ(user->slotThree.get(), user->patchList[2]);
    EXPECT_EQ(user->songList.size(), 0u);
    EXPECT_FLOAT_EQ(user->crossFade, 0.07f);
    EXPECT_EQ(manager.realm->objects<Patch>().size(), 10u);
    EXPECT_TRUE(manager.realm->objects<Song>().empty());
    // The three slots are links held on the User, so no Slot records are stored.
    EXPECT_TRUE(manager.realm->objects<Slot>().empty());
}

TEST(LoadUser, LaterStartWritesNothingAndKeepsEveryValue) {
    inEarlierStart([] {
        auto& manager = UserManager::shared();
        // Set as thisUser because the song and slot calls below act on the current user.
        manager.thisUser = manager.loadUser();
        for (const char* title : {"One", "Two", "Three"}) {
            auto song = std::make_shared<Song>();
            song->name = title;
            song->key = "F#";
            song->patch = manager.thisUser->patchList[7];
            song->identifier = std::string("ID-") + title;
            manager.appendSong(song);
        }
        // Moving index 2 to 0 turns One, Two, Three into Three, One, Two.
        manager.moveSong(2, 0);
        // After the move, position 1 holds "One", which the parent expects to find selected.
        manager.selectSong(manager.allSongs()[1]);
        manager.setCrossfade(0.12f);
        // Slot index 1 is slotTwo, as the parent's check on slotTwo shows.
        manager.updateSlot(1, manager.thisUser->patchList[9]);
    });

    auto& manager = UserManager::shared();
    const auto before = manager.realm->committedWriteCount();
    const auto user = manager.loadUser();
    // A later start commits no transaction at all.
    EXPECT_EQ(manager.realm->committedWriteCount(), before);

    std::vector<std::string> titles;
    for (const auto& song : user->songList)
        titles.push_back(song->name);
    EXPECT_EQ(titles, (std::vector<std::string>{"Three", "One", "Two"}));
    EXPECT_TRUE(user->songList[1]->isSelected);
    EXPECT_FALSE(user->songList[0]->isSelected);
    EXPECT_EQ(user->songList[0]->key.get(), "F#");
    EXPECT_EQ(user->songList[0]->patch.get(), user->patchList[7]);
    EXPECT_FLOAT_EQ(user->crossFade, 0.12f);
    EXPECT_EQ(user->slotOne.get(), user->patchList[0]);
    EXPECT_EQ(user->slotTwo.get(), user->patchList[9]);
    EXPECT_EQ(names(user->patchList), catalogueNames);
}

// A library stored by an earlier start, built by hand: `storedNames` as its patches, and the slots
// linked to the given patch positions (-1: empty).
void storeEarlierLibrary(const std::vector<std::string>& storedNames, std::array<int, 3> slots,
                         int userCount = 1) {
    // Capturing by reference is fine because the child runs the body before inEarlierStart
    // returns.
    inEarlierStart([&] {
        auto realm = openDefaultLibrary();
        for (int u = 0; u < userCount; ++u) {
            auto user = std::make_shared<User>();
            // Each user is added with its patches and slot links in one transaction.
            realm->write([&] {
                realm->add(user);
                for (const auto& name : storedNames) {
                    auto patch = std::make_shared<Patch>();
                    patch->name = name;
                    // A level the catalogue never uses, so the tests can tell whether loadUser
                    // overwrote a stored patch.
                    patch->accessLevelRequired = "Old pack";
                    user->patchList.append(patch);
                }
                store::Link<Patch>* links[] = {&user->slotOne, &user->slotTwo, &user->slotThree};
                for (std::size_t s = 0; s < 3; ++s) {
                    if (slots[s] >= 0)
                        *links[s] = user->patchList[static_cast<std::size_t>(slots[s])];
                }
            });
        }
    });
}

TEST(LoadUser, NewCatalogueNamesAreAppendedOneTransactionEachAndStoredPatchesStayAsTheyAre) {
    // The first nine names with "Retired" put in at position 2, giving ten entries without
    // "Lumarre".
    std::vector<std::string> stored(catalogueNames.begin(), catalogueNames.end() - 1);
    stored.insert(stored.begin() + 2, "Retired");
    storeEarlierLibrary(stored, {4, 5, 6});

    auto& manager = UserManager::shared();
    const auto before = manager.realm->committedWriteCount();
    const auto user = manager.loadUser();

    // One missing name, so one appending transaction.
    EXPECT_EQ(manager.realm->committedWriteCount() - before, 1u);
    auto expected = stored;
    expected.push_back("Lumarre");
    EXPECT_EQ(names(user->patchList), expected);
    // Existing patches are not refreshed from the catalogue.
    EXPECT_EQ(user->patchList[0]->accessLevelRequired.get(), "Old pack");
    EXPECT_TRUE(user->patchList[0]->topBarImage.get().empty());
    // Position 10 is the appended "Lumarre", carrying the catalogue's level.
    EXPECT_EQ(user->patchList[10]->accessLevelRequired.get(), "Quensil");
    // No slot was empty, so the stored links at positions 4 and 6 are kept.
    EXPECT_EQ(user->slotOne.get(), user->patchList[4]);
    EXPECT_EQ(user->slotThree.get(), user->patchList[6]);
}

TEST(LoadUser, OneEmptySlotResetsAllThreeToTheStoredCataloguePatches) {
    storeEarlierLibrary(catalogueNames, {7, -1, 8});

    auto& manager = UserManager::shared();
    const auto before = manager.realm->committedWriteCount();
    const auto user = manager.loadUser();

    // Slot two is empty, so one transaction relinks all three.
    EXPECT_EQ(manager.realm->committedWriteCount() - before, 1u);
    EXPECT_EQ(user->slotOne.get(), user->patchList[0]);
    EXPECT_EQ(user->slotTwo.get(), user->patchList[1]);
    EXPECT_EQ(user->slotThree.get(), user->patchList[2]);
    // The stored patches are linked, not fresh copies of the catalogue's.
    EXPECT_EQ(manager.realm->objects<Patch>().size(), 10u);
}

TEST(LoadUser, TheFirstOfTwoUserRecordsIsUsed) {
    // Two users, each storing three names and full slots.
    storeEarlierLibrary({"Ambrel", "Corvane", "Dellisk"}, {0, 1, 2}, 2);

    auto& manager = UserManager::shared();
    const auto users = manager.realm->objects<User>();
    ASSERT_EQ(users.size(), 2u);
    const auto user = manager.loadUser();
    EXPECT_EQ(user, users[0]);
    // The first user is topped up with the seven missing names, while the second keeps its three.
    EXPECT_EQ(user->patchList.size(), 10u);
    EXPECT_EQ(users[1]->patchList.size(), 3u);
}

} // namespace
} // namespace morvella
