/*
 * Tests store::Database with the records from TestRecords.h. They cover defaults of unstored
 * records, adding records and links inside write transactions, and sharing of one database and its
 * objects across opens of one path. They also cover every kind of value surviving closeForTesting
 * and reopening, pictures read after their record leaves, and counting of committed transactions.
 * Death tests check that misuse ends the program with a message naming the caller's file and line.
 * Each test works on its own file under the temporary root, except one that uses the default path.
 */
#include "platform/store/Store.h"

#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace store_test;

namespace {

// A file per test name keeps each test's records out of the others.
std::string libraryPath(const std::string& name) {
    return testing_support::temporaryRoot() + "/" + name + ".sqlite";
}

// The open's error is expected to be empty; the returned handle is null when opening failed.
std::shared_ptr<store::Database> openLibrary(const std::string& path) {
    store::OpenResult opened = store::Database::open(path, librarySchema());
    EXPECT_EQ(opened.error, "");
    return opened.database;
}

// EXPECT_DEATH treats this as a regular expression, so the dot in the file name matches any
// character.
std::string locationRegex(int line) {
    return "file StoreTest.cpp, line " + std::to_string(line);
}

} // namespace

// Nothing here is added to a database, so assignments and appends work in memory without a
// transaction. The 0.07 comes from the default given to User::crossFade.
TEST(StoreRecords, UnstoredRecordsAreDefaultsWrittenWithoutTransaction) {
    auto user = std::make_shared<User>();
    EXPECT_FLOAT_EQ(user->crossFade, 0.07f);
    EXPECT_EQ(user->songList.size(), 0u);
    EXPECT_EQ(user->slotOne.get(), nullptr);
    user->crossFade = 0.1f;
    user->songList.append(makeSong("a"));
    EXPECT_FLOAT_EQ(user->crossFade.get(), 0.1f);
    EXPECT_EQ(user->songList[0]->name, "a");
    EXPECT_FALSE(user->isStored());
    EXPECT_FALSE(user->songList[0]->isSelected);
}

// A second open of the same path must return the very Database, and objects() must return the same
// shared pointers that were added, not copies loaded from the file.
TEST(StoreRecords, StoringKeepsTheVeryObjectsAndEveryOpenerSharesThem) {
    const std::string path = store::Database::defaultPath();
    store::OpenResult opened = store::Database::openDefault(librarySchema());
    ASSERT_NE(opened.database, nullptr) << opened.error;
    auto realm = opened.database;

    auto user = std::make_shared<User>();
    auto first = makePatch("Ambrel");
    auto second = makePatch("Corvin");
    auto song = makeSong("Opening", second);
    realm->write([&] {
        realm->add(user);
        user->patchList.append(first);
        user->patchList.append(second);
        user->slotOne = first;
        user->songList.append(song);
    });
    EXPECT_TRUE(user->isStored());
    EXPECT_TRUE(song->isStored());
    // A link set on an unstored record is stored along with it.
    auto third = makePatch("Dusk");
    // third reaches the database only through linked's patch link, not through patchList.
    auto linked = makeSong("Linked", third);
    realm->write([&] { user->songList.append(linked); });
    EXPECT_TRUE(third->isStored());

    auto again = store::Database::open(path, librarySchema()).database;
    EXPECT_EQ(again, realm);
    std::vector<std::shared_ptr<User>> users = again->objects<User>();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], user);
    std::vector<std::shared_ptr<Patch>> patches = again->objects<Patch>();
    // Patches come back in the order they were stored: first and second through patchList, then
    // third through the link.
    ASSERT_EQ(patches.size(), 3u);
    EXPECT_EQ(patches[0], first);
    EXPECT_EQ(patches[1], second);
    EXPECT_EQ(patches[2], third);
    EXPECT_EQ(users[0]->slotOne.get(), users[0]->patchList[0]);
    EXPECT_EQ(users[0]->songList[0]->patch.get(), second);
    // Adding a stored record again stores nothing new.
    realm->write([&] { realm->add(user); });
    EXPECT_EQ(realm->objects<User>().size(), 1u);
}

TEST(StoreRecords, EveryValueLinkAndListOrderSurvivesReopening) {
    const std::string path = libraryPath("reopen");
    auto realm = openLibrary(path);
    // The titles mix SQL fragments, placeholder characters, an embedded NUL kept by the explicit
    // length 10, non-ASCII text and an empty string. Each must come back byte for byte.
    const std::vector<std::string> titles = {
        "'); DROP TABLE Song;--", "Robert'); DELETE FROM User; --",
        "\"quoted\" ? ?1 :name",  std::string("nul\0inside", 10),
        "Grüße, 日本語, 🎹",       ""};
    // The bytes include zeros and values above 127, so a zero cannot end the value early.
    const store::Bytes image = {0, 1, 2, 0, 255, 0x89};
    {
        auto user = std::make_shared<User>();
        user->crossFade = 0.13f;
        auto patch = makePatch("Ambrel");
        patch->topBarImage = image;
        // A negative slot on one patch; plain's slot is never set and must read back as nullopt.
        patch->slot = -7;
        auto plain = makePatch("Plain");
        realm->write([&] {
            realm->add(user);
            user->patchList.append(patch);
            user->patchList.append(plain);
            user->slotTwo = plain;
            user->slotThree = patch;
        });
        // Each song is appended in a transaction of its own.
        for (const std::string& title : titles) {
            realm->write([&] { user->songList.append(makeSong(title, plain)); });
        }
        realm->write([&] {
            user->songList[1]->isSelected = true;
            user->songList[2]->patch = patch;
            user->songList[3]->patch = nullptr;
            user->songList.move(0, 5);
        });
        // Closing must invalidate the records held here, so the objects after reopening are loaded
        // fresh from the file.
        store::Database::closeForTesting(path);
        EXPECT_TRUE(user->isInvalidated());
    }

    realm = openLibrary(path);
    ASSERT_EQ(realm->objects<User>().size(), 1u);
    auto user = realm->objects<User>()[0];
    EXPECT_FLOAT_EQ(user->crossFade, 0.13f);
    ASSERT_EQ(user->patchList.size(), 2u);
    auto patch = user->patchList[0];
    EXPECT_EQ(patch->name, "Ambrel");
    EXPECT_EQ(patch->topBarImage, image);
    EXPECT_EQ(patch->marbleUnselectedImage.get(), store::Bytes{});
    EXPECT_EQ(patch->slot.get(), std::optional<std::int64_t>(-7));
    EXPECT_EQ(user->patchList[1]->slot.get(), std::nullopt);
    EXPECT_EQ(user->slotOne.get(), nullptr);
    EXPECT_EQ(user->slotTwo.get(), user->patchList[1]);
    EXPECT_EQ(user->slotThree.get(), patch);

    // The expected order is titles[1] to titles[5], then titles[0], matching move(0, 5).
    std::vector<std::string> expected(titles.begin() + 1, titles.end());
    expected.push_back(titles[0]);
    ASSERT_EQ(user->songList.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(user->songList[index]->name, expected[index]) << index;
    }
    EXPECT_TRUE(user->songList[0]->isSelected);
    EXPECT_EQ(user->songList[1]->patch.get(), patch);
    EXPECT_EQ(user->songList[2]->patch.get(), nullptr);
    // songList[5] is titles[0], which moved but kept its link to plain.
    EXPECT_EQ(user->songList[5]->patch.get(), user->patchList[1]);
    EXPECT_EQ(realm->objects<Song>().size(), titles.size());
    // No Slot record was ever added, so that type must read back empty.
    EXPECT_TRUE(realm->objects<Slot>().empty());
}

// Pictures of loaded records are read from the file when first used; a record that leaves its
// database, or whose database closes, still reads them, and a new value wins over the file's.
TEST(StoreRecords, StoredPicturesReadLateStillReadAfterTheirRecordLeaves) {
    const std::string path = libraryPath("pictures");
    auto realm = openLibrary(path);
    const store::Bytes picture(70000, 0x5A); // larger than a page: it spills into overflow pages
    {
        auto user = std::make_shared<User>();
        realm->write([&] {
            realm->add(user);
            for (const char* name : {"Removed", "Rewritten", "Kept"}) {
                user->patchList.append(makePatch(name));
                user->patchList[user->patchList.size() - 1]->topBarImage = picture;
            }
        });
    }
    // Closing and reopening makes the patches loaded ones, whose pictures are read from the file
    // when first used.
    store::Database::closeForTesting(path);

    realm = openLibrary(path);
    auto patches = realm->objects<Patch>();
    ASSERT_EQ(patches.size(), 3u);
    realm->write([&] { realm->remove(patches[0]); });
    const store::Bytes replacement{1, 2, 3};
    realm->write([&] { patches[1]->topBarImage = replacement; });
    EXPECT_EQ(patches[1]->topBarImage.get(), replacement);
    store::Database::closeForTesting(path);

    // After the close, both the removed and the kept patch are invalidated, yet each still gives
    // its picture from the file.
    EXPECT_TRUE(patches[0]->isInvalidated());
    EXPECT_TRUE(patches[2]->isInvalidated());
    EXPECT_EQ(patches[0]->topBarImage.get(), picture);
    EXPECT_EQ(patches[2]->topBarImage.get(), picture);
    // These bytes were set by makePatch and never read before the close.
    EXPECT_EQ(patches[2]->marbleSelectedImage.get(), (store::Bytes{0x89, 'P', 'N', 'G', 0, 255}));
    realm = openLibrary(path);
    EXPECT_EQ(realm->objects<Patch>()[0]->topBarImage.get(), replacement);
}

// The expected 5 is worked out as one add, three updates and one empty write. The assignment to
// the unstored record counts nothing.
TEST(StoreRecords, CommittedWritesAreCountedPerTransaction) {
    auto realm = openLibrary(libraryPath("count"));
    auto user = std::make_shared<User>();
    user->crossFade = 0.1f; // an unstored record: no transaction
    EXPECT_EQ(realm->committedWriteCount(), 0u);
    realm->write([&] { realm->add(user); });
    for (int step = 0; step < 3; ++step)
        realm->write([&] { user->crossFade = 0.05f; });
    realm->write([] {});
    EXPECT_EQ(realm->committedWriteCount(), 5u);
    EXPECT_FALSE(realm->isInWriteTransaction());
}

TEST(StoreRecordsDeathTest, ProgrammingErrorsEndTheProgramNamingTheCaller) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = libraryPath("errors");
    auto realm = openLibrary(path);
    auto user = std::make_shared<User>();
    auto song = makeSong("Kept");
    realm->write([&] {
        realm->add(user);
        user->songList.append(song);
    });

    // The expected message names the line of the statement below, where the misuse happens.
    int line = __LINE__ + 1;
    EXPECT_DEATH(song->name = "late", "Song.name of a stored record written outside a write "
                                      "transaction: " +
                                          locationRegex(line));
    line = __LINE__ + 1;
    EXPECT_DEATH(user->slotOne = makePatch("x"), "User.slotOne .*" + locationRegex(line));
    line = __LINE__ + 1;
    EXPECT_DEATH(user->songList.append(makeSong("b")), "User.songList .*" + locationRegex(line));
    line = __LINE__ + 1;
    EXPECT_DEATH(realm->add(makeSong("c")),
                 "add outside a write transaction: " + locationRegex(line));
    line = __LINE__ + 1;
    // The list holds one song, so index 1 is out of range and the message must give the count.
    EXPECT_DEATH(auto missing = user->songList[1],
                 "User.songList has no index 1 \\(count 1\\): " + locationRegex(line));
    line = __LINE__ + 1;
    EXPECT_DEATH(auto missing = user->songList[-1], "no index below 0.*" + locationRegex(line));
    line = __LINE__ + 1;
    EXPECT_DEATH(realm->write([&] { user->songList.move(0, 1); }),
                 "no index 1.*" + locationRegex(line));
    line = __LINE__ + 1;
    // Opening a write inside a write must end the program.
    EXPECT_DEATH(realm->write([&] { realm->write([] {}); }),
                 "already open: " + locationRegex(line));
    line = __LINE__ + 1;
    // Removing a record that was never stored must end the program; only the location is checked.
    EXPECT_DEATH(realm->write([&] { realm->remove(makeSong("d")); }), locationRegex(line));
    // Once song is removed, writing its fields must report that it left the database.
    realm->write([&] { realm->remove(song); });
    line = __LINE__ + 1;
    EXPECT_DEATH(song->name = "gone", "left the database: " + locationRegex(line));
}

TEST(StoreRecordsDeathTest, AnExceptionInAWriteRollsBackAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = libraryPath("thrown");
    const int line = __LINE__ + 7;
    auto writeThatThrows = [&] {
        auto realm = openLibrary(path);
        auto body = [&] {
            realm->add(makeSong("never"));
            throw std::runtime_error("broken body");
        };
        realm->write(body);
    };
    EXPECT_DEATH(writeThatThrows(), "broken body.*" + locationRegex(line));
    EXPECT_TRUE(openLibrary(path)->objects<Song>().empty());
}
