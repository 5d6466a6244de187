/*
 * Checks that a write the store cannot finish leaves memory and file both as they were before it,
 * and that the same write then goes through. Each test builds a fresh library with makeLibrary,
 * takes describe() as text before and after, and uses reopen() to compare memory with what the
 * file holds when loaded afresh. Failures come either from triggers that abort the nth row change
 * (failRowChange, which stopFailing must undo) or from a FullDisk scope, which relies on the
 * fillable disk that SetUp installs. realm_ and user_ exist only once makeLibrary has run.
 */
#include "FullDisk.h"
#include "SqliteQuery.h"
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

using namespace store_test;

namespace {

// A missing link prints as "-" so that an empty slot or an unlinked song still leaves one token in
// its place.
std::string nameOf(const std::shared_ptr<Patch>& patch) {
    return patch ? patch->name.get() : "-";
}

// Everything the database holds in memory, in a form two states can be compared by.
std::string describe(store::Database& realm) {
    // Two states compare equal only when every user, song and patch prints alike and the slot
    // count matches; the selected and top-bar pictures count only by their length.
    std::ostringstream out;
    for (const auto& user : realm.objects<User>()) {
        out << "user " << user->crossFade.get() << " slots " << nameOf(user->slotOne) << ","
            << nameOf(user->slotTwo) << "," << nameOf(user->slotThree) << " songs";
        for (const auto& song : user->songList)
            out << " " << song->name.get();
        out << " patches";
        for (const auto& patch : user->patchList)
            out << " " << patch->name.get();
        out << "\n";
    }
    for (const auto& song : realm.objects<Song>()) {
        out << "song " << song->name.get() << " " << song->key.get() << " " << nameOf(song->patch)
            << " " << song->isSelected.get() << " " << song->identifier.get() << "\n";
    }
    for (const auto& patch : realm.objects<Patch>()) {
        out << "patch " << patch->name.get() << " " << patch->accessLevelRequired.get() << " "
            << patch->marbleSelectedImage.get().size() << " " << patch->topBarImage.get().size()
            << "\n";
    }
    out << "slots " << realm.objects<Slot>().size() << "\n";
    return out.str();
}

// failRowChange puts one trigger on every table and operation pair (6 × 3 = 18), and stopFailing
// drops the same names, so both must walk these same lists.
const char* const tables[] = {"User", "Song", "Slot", "Patch", "User_songList", "User_patchList"};
const char* const operations[] = {"INSERT", "UPDATE", "DELETE"};

// A named body that write() runs inside a single transaction; it indexes into the lists that
// makeLibrary builds, so it depends on that layout.
struct Change {
    const char* name;
    std::function<void(store::Database&, User&)> body;
};

// Patches P0..P3; songs S0 (P0), S1 (P1, selected), S2 (P1), S3 (none); slots P0, P1, P2.
const Change changes[] = {
    {"storing new records",
     [](store::Database& realm, User& user) {
         // One new song goes into the list with a new patch of its own, and one goes in without
         // being listed.
         user.songList.append(makeSong("New", makePatch("Fresh")));
         realm.add(makeSong("Loose"));
     }},
    {"values and links",
     [](store::Database&, User& user) {
         user.crossFade = 0.12f;
         user.slotOne = user.patchList[3];
         user.slotTwo = makePatch("Linked");
         user.songList[0]->name = "Renamed";
         user.songList[1]->isSelected = false;
         user.songList[3]->patch = user.patchList[2];
         user.patchList[0]->marbleSelectedImage = store::Bytes{1, 2, 3};
     }},
    {"moves",
     [](store::Database&, User& user) {
         user.songList.move(0, 3);
         user.songList.move(2, 1);
         user.patchList.move(3, 0);
     }},
    {"removals",
     [](store::Database& realm, User& user) {
         // P1 is in the patch list, in a slot and linked by two songs.
         realm.remove(user.patchList[1]);
         realm.remove(user.songList[0]);
     }},
    {"a record stored and removed again among other changes",
     [](store::Database& realm, User& user) {
         // The list holds S0..S3, so the new song lands at index 4 and move(4, 0) brings it to the
         // front; it is stored and removed within the same write.
         auto brief = makeSong("Brief", user.patchList[0]);
         user.songList.append(brief);
         user.songList.move(4, 0);
         user.crossFade = 0.15f;
         realm.remove(brief);
         realm.remove(user.songList[2]);
         user.songList.append(makeSong("Last"));
     }},
};

class FailedWrites : public testing::Test {
protected:
    // A FullDisk scope can refuse writes only on the disk installed here.
    void SetUp() override { installFillableDisk(); }
    // So that a repeated run starts from a file of its own again.
    void TearDown() override { store::Database::closeForTesting(path_); }

    void makeLibrary(const std::string& name) {
        // Any earlier library is closed and its file, log and shared-memory leftovers are deleted,
        // so a repeated run starts from an empty file.
        store::Database::closeForTesting(path_);
        path_ = testing_support::temporaryRoot() + "/" + name + ".sqlite";
        for (const char* left : {"", "-wal", "-shm"})
            std::filesystem::remove(path_ + left);
        open();
        auto user = std::make_shared<User>();
        realm_->write([&] {
            realm_->add(user);
            for (const char* patch : {"P0", "P1", "P2", "P3"})
                user->patchList.append(makePatch(patch));
            // S1 and S2 both link P1 and S3 links nothing, which is the layout the removals change
            // relies on.
            const std::shared_ptr<Patch> links[] = {user->patchList[0], user->patchList[1],
                                                    user->patchList[1], nullptr};
            for (int song = 0; song < 4; ++song)
                user->songList.append(makeSong("S" + std::to_string(song), links[song]));
            user->songList[1]->isSelected = true;
            user->slotOne = user->patchList[0];
            user->slotTwo = user->patchList[1];
            user->slotThree = user->patchList[2];
            user->crossFade = 0.1f;
        });
        // Loaded from the file, the pictures wait there until read.
        reopen();
    }

    void open() {
        store::OpenResult opened = store::Database::open(path_, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        realm_ = opened.database;
        // user_ stays null when the file holds no user; write() dereferences it.
        user_ = realm_->objects<User>().empty() ? nullptr : realm_->objects<User>().front();
    }

    // What the file holds, loaded afresh.
    std::string reopen() {
        // Closing first makes the following open load from the file and not from the database
        // already in memory.
        store::Database::closeForTesting(path_);
        open();
        return describe(*realm_);
    }

    store::WriteResult write(const Change& change) {
        // The body runs inside the transaction, and its result is returned as the write returns
        // it.
        return realm_->write([&] { change.body(*realm_, *user_); });
    }

    // The `count`th row change from now on fails, as a statement does on a full disk.
    void failRowChange(int count) {
        // Each BEFORE trigger counts the row change in `changes` and aborts once the count reaches
        // n. With count 2, the first change makes the count 1 and passes, and the second makes it
        // 2 and raises "no room". The `changes` table has no trigger, so its own inserts are not
        // counted.
        std::string sql = "CREATE TABLE failAt (n); INSERT INTO failAt VALUES (" +
                          std::to_string(count) + "); CREATE TABLE changes (x);";
        for (const char* table : tables) {
            for (const char* operation : operations) {
                sql += std::string("CREATE TRIGGER \"fail") + table + operation + "\" BEFORE " +
                       operation + " ON \"" + table +
                       "\" BEGIN INSERT INTO changes VALUES (1); SELECT RAISE(ABORT, 'no room') "
                       "WHERE (SELECT count(*) FROM changes) >= (SELECT n FROM failAt); END;";
            }
        }
        // executeForTesting returns an empty string when the SQL ran without error.
        EXPECT_EQ(realm_->executeForTesting(sql), "");
    }
    void stopFailing() {
        // This must run before the next failRowChange, whose CREATE TABLE would otherwise find
        // failAt already there.
        std::string sql = "DROP TABLE failAt; DROP TABLE changes;";
        for (const char* table : tables) {
            for (const char* operation : operations)
                sql += std::string("DROP TRIGGER \"fail") + table + operation + "\";";
        }
        EXPECT_EQ(realm_->executeForTesting(sql), "");
    }

    std::string path_;
    std::shared_ptr<store::Database> realm_;
    std::shared_ptr<User> user_;
};

} // namespace

TEST_F(FailedWrites, AStatementFailingAnywhereLeavesMemoryAsTheFile) {
    int library = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        makeLibrary("statement" + std::to_string(library++));
        // Fails at the first row change, then the second, ... until the write gets through.
        for (int failing = 1;; ++failing) {
            SCOPED_TRACE("failing at row change " + std::to_string(failing));
            // Ends the loop for a write that never gets through.
            ASSERT_LT(failing, 100);
            const std::string before = describe(*realm_);
            // A failed write must leave this counter where it was.
            const std::uint64_t committed = realm_->committedWriteCount();
            failRowChange(failing);
            const store::WriteResult result = write(change);
            stopFailing();
            if (result.ok) {
                // The write succeeds only after a failure at change 1, so every change touches at
                // least one row.
                ASSERT_GT(failing, 1);
                const std::string after = describe(*realm_);
                EXPECT_NE(after, before);
                EXPECT_EQ(reopen(), after);
                break;
            }
            EXPECT_EQ(result.error, "no room");
            EXPECT_EQ(realm_->committedWriteCount(), committed);
            EXPECT_FALSE(realm_->isInWriteTransaction());
            EXPECT_EQ(describe(*realm_), before);
            EXPECT_EQ(reopen(), before);
        }
    }
}

TEST_F(FailedWrites, AFullDiskRollsBackAtCommitAndTheSameWriteGoesThroughOnceThereIsRoom) {
    int library = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        makeLibrary("full" + std::to_string(library++));
        const std::string before = describe(*realm_);
        {
            // While this lives, writes to the disk are refused and SQLite reports the disk as
            // full; room comes back when the scope ends.
            FullDisk full;
            const store::WriteResult result = write(change);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, "database or disk is full");
            EXPECT_GT(FullDisk::refusedWrites(), 0);
            EXPECT_EQ(describe(*realm_), before);
        }
        EXPECT_EQ(reopen(), before);
        // The same Change runs again on the same objects in memory, so the rollback must have left
        // them usable.
        ASSERT_TRUE(write(change).ok);
        const std::string after = describe(*realm_);
        EXPECT_NE(after, before);
        EXPECT_EQ(reopen(), after);
    }
}

TEST_F(FailedWrites, RecordsComeBackAsTheVeryObjectsAndNewOnesCanBeStoredAgain) {
    makeLibrary("identity");
    const auto song = user_->songList[1];
    const auto patch = user_->patchList[1];
    const auto fresh = makeSong("Fresh", user_->patchList[2]);
    {
        FullDisk full;
        // WriteResult converts to a bool that is false for a failed write.
        EXPECT_FALSE(realm_->write([&] {
            realm_->remove(patch);
            realm_->remove(song);
            user_->songList.append(fresh);
        }));
    }
    EXPECT_TRUE(song->isStored());
    EXPECT_FALSE(song->isInvalidated());
    // The removed song and patch come back as the same shared objects, still linked from the list,
    // the song and the slot.
    EXPECT_EQ(user_->songList[1], song);
    EXPECT_EQ(song->patch.get(), patch);
    EXPECT_EQ(user_->slotTwo.get(), patch);
    // The song appended in the failed write is not stored but keeps its link, so it can be
    // appended again.
    EXPECT_FALSE(fresh->isStored());
    EXPECT_EQ(fresh->patch.get(), user_->patchList[2]);

    ASSERT_TRUE(realm_->write([&] { user_->songList.append(fresh); }));
    EXPECT_TRUE(fresh->isStored());
    EXPECT_EQ(reopen(), describe(*realm_));
    // Four songs from makeLibrary plus the fresh one.
    EXPECT_EQ(user_->songList.size(), 5u);
}

TEST_F(FailedWrites, AWriteThatCannotBeginRunsNothingAndSaysWhy) {
    makeLibrary("cannot-begin");
    const std::string before = describe(*realm_);
    // A transaction left open on the connection keeps the write's own from beginning.
    ASSERT_EQ(realm_->executeForTesting("BEGIN"), "");
    bool ran = false;
    const store::WriteResult result = realm_->write([&] { ran = true; });
    ASSERT_EQ(realm_->executeForTesting("COMMIT"), "");
    EXPECT_FALSE(ran);
    EXPECT_EQ(result.error, "cannot start a transaction within a transaction");
    // The write never began, so it reports that the file did not change.
    EXPECT_FALSE(result.fileChanged);
    EXPECT_FALSE(realm_->isInWriteTransaction());
    EXPECT_EQ(describe(*realm_), before);
    EXPECT_TRUE(realm_->write([&] { user_->crossFade = 0.2f; }));
}

TEST_F(FailedWrites, NoOtherConnectionCanTakeTheFileFromTheDatabase) {
    makeLibrary("held");
    sqlite3* other = nullptr;
    sqlite3_open(path_.c_str(), &other);
    // With no busy timeout, the other connection gets SQLITE_BUSY at once instead of waiting for
    // the lock.
    sqlite3_busy_timeout(other, 0);
    // Even a read is refused, so the database holds the file for itself between its writes as
    // well.
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Song", nullptr, nullptr, nullptr),
              SQLITE_BUSY);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    EXPECT_TRUE(realm_->write([&] { user_->crossFade = 0.2f; }));
    sqlite3_close(other);
    // SQLite keeps the write-ahead log's index in process memory instead of a -shm file only when
    // it holds the file in exclusive locking mode, so the absence of that file checks the same
    // hold.
    EXPECT_FALSE(std::filesystem::exists(path_ + "-shm"));
}
