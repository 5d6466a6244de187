/*
 * These tests check the ordered song and patch lists of a stored User: order after moves, the list
 * closing up after removals, and links cleared when a record is removed. Each test runs on its own
 * file with a single User. Most checks are made twice, once on the records in memory and again
 * after reopen, which reloads from the file what the writes saved.
 */
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <random>

using namespace store_test;

namespace {

class StoreLists : public testing::Test {
protected:
    void SetUp() override {
        // Naming the file after the test keeps tests from sharing a library.
        path_ = testing_support::temporaryRoot() + "/" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
        open();
        user_ = std::make_shared<User>();
        realm_->write([&] { realm_->add(user_); });
    }

    void open() {
        store::OpenResult opened = store::Database::open(path_, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        realm_ = opened.database;
    }

    // Closes the file and loads it afresh, so what follows reads what the file holds.
    void reopen() {
        store::Database::closeForTesting(path_);
        open();
        // The old User handle belongs to the closed database, so it is replaced with the one read
        // from the file; at throws if no User was saved.
        user_ = realm_->objects<User>().at(0);
    }

    // One song per character, all appended in a single write, each linked to patch when one is
    // given.
    void appendSongs(const std::string& names, const std::shared_ptr<Patch>& patch = nullptr) {
        realm_->write([&] {
            for (char name : names)
                user_->songList.append(makeSong(std::string(1, name), patch));
        });
    }

    // Joining names works as a readable order because every name is one character.
    std::string songNames() const {
        std::string names;
        for (const std::shared_ptr<Song>& song : user_->songList)
            names += song->name.get();
        return names;
    }

    std::string path_;
    std::shared_ptr<store::Database> realm_;
    std::shared_ptr<User> user_;
};

} // namespace

TEST_F(StoreLists, MoveTakesOutAndPutsInAtTheTargetIndex) {
    // A move takes the entry out at from, then inserts it at to in the shortened list: for
    // abcdefg, 1 to 5, removing b leaves acdefg, and inserting at 5 gives acdefbg.
    struct Case {
        std::string before;
        std::size_t from, to;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"abc", 0, 2, "bca"},         {"abc", 2, 0, "cab"},         {"abc", 1, 1, "abc"},
        {"abc", 0, 1, "bac"},         {"abc", 2, 1, "acb"},         {"abcdefg", 1, 5, "acdefbg"},
        {"abcdefg", 6, 0, "gabcdef"}, {"abcdefg", 3, 6, "abcefgd"}, {"ab", 1, 0, "ba"},
    };
    for (const Case& test : cases) {
        // A copy is taken first, because removing a song closes up the live list while it is being
        // walked.
        std::vector<std::shared_ptr<Song>> old(user_->songList.begin(), user_->songList.end());
        realm_->write([&] {
            for (const auto& song : old)
                realm_->remove(song);
        });
        appendSongs(test.before);
        realm_->write([&] { user_->songList.move(test.from, test.to); });
        EXPECT_EQ(songNames(), test.after) << test.before << " " << test.from << "->" << test.to;
        reopen();
        EXPECT_EQ(songNames(), test.after) << "from the file: " << test.before;
    }
}

// The string model applies the same erase and insert as a move. The fixed seed 7 makes the run
// repeatable. Removals fall on every tenth step only while more than 5 songs remain, so 20 songs
// drop to 5 by step 149, after which only moves follow.
TEST_F(StoreLists, ManyMovesAndRemovalsMatchAPlainVectorInMemoryAndInTheFile) {
    appendSongs("abcdefghijklmnopqrst");
    std::string model = "abcdefghijklmnopqrst";
    std::mt19937 random(7);
    for (int step = 0; step < 200; ++step) {
        if (step % 10 == 9 && model.size() > 5) {
            std::size_t index = random() % model.size();
            realm_->write([&] { realm_->remove(user_->songList[index]); });
            model.erase(index, 1);
        } else {
            std::size_t from = random() % model.size(), to = random() % model.size();
            realm_->write([&] { user_->songList.move(from, to); });
            char moving = model[from];
            model.erase(from, 1);
            model.insert(to, 1, moving);
        }
        // Reloads on steps 49, 99, 149 and 199 check the file part-way through the run.
        if (step % 50 == 49)
            reopen();
        ASSERT_EQ(songNames(), model) << "step " << step;
    }
    reopen();
    EXPECT_EQ(songNames(), model);
    // Removing a song deletes its record, so the count of Song records matches the list length.
    EXPECT_EQ(realm_->objects<Song>().size(), model.size());
}

TEST_F(StoreLists, RemovingASongClosesUpTheListAndKeepsItsPatch) {
    auto patch = makePatch("Ambrel");
    realm_->write([&] { user_->patchList.append(patch); });
    appendSongs("abc", patch);
    auto middle = user_->songList[1];
    realm_->write([&] { realm_->remove(middle); });
    EXPECT_EQ(songNames(), "ac");
    EXPECT_TRUE(middle->isInvalidated());
    EXPECT_FALSE(middle->isStored());
    EXPECT_EQ(middle->name, "b"); // a removed record still reads its last values
    EXPECT_TRUE(patch->isStored());
    ASSERT_EQ(user_->patchList.size(), 1u);
    EXPECT_EQ(user_->songList[1]->patch.get(), patch);
    reopen();
    EXPECT_EQ(songNames(), "ac");
    EXPECT_EQ(realm_->objects<Song>().size(), 2u);
    EXPECT_EQ(user_->patchList.size(), 1u);
    EXPECT_EQ(user_->songList[0]->patch.get(), user_->patchList[0]);
}

// gone sits in the patch list twice, in slotOne, on both songs and on a Slot. One removal has to
// clear all of these and leave kept where it was.
TEST_F(StoreLists, RemovingARecordClearsEveryLinkAndEveryListEntryOfIt) {
    auto kept = makePatch("Kept");
    auto gone = makePatch("Gone");
    realm_->write([&] {
        user_->patchList.append(gone);
        user_->patchList.append(kept);
        user_->patchList.append(gone); // the same record twice
        user_->slotOne = gone;
        user_->slotTwo = kept;
        auto slot = std::make_shared<Slot>();
        slot->patch = gone;
        realm_->add(slot);
    });
    appendSongs("xy", gone);
    realm_->write([&] { realm_->remove(gone); });
    // The second pass repeats every check on what reopen loaded from the file.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(user_->patchList.size(), 1u);
        EXPECT_EQ(user_->patchList[0]->name, "Kept");
        EXPECT_EQ(user_->slotOne.get(), nullptr);
        EXPECT_EQ(user_->slotTwo.get(), user_->patchList[0]);
        EXPECT_EQ(user_->songList[0]->patch.get(), nullptr);
        EXPECT_EQ(user_->songList[1]->patch.get(), nullptr);
        EXPECT_EQ(realm_->objects<Slot>().at(0)->patch.get(), nullptr);
        EXPECT_EQ(realm_->objects<Patch>().size(), 1u);
        reopen();
    }
}
