#include "SqliteQuery.h"
#include "e2e/Processes.h"
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <sstream>
#include <thread>

using namespace store_test;

namespace {

// The writer, started; `ready` once it has said that its tables and user record exist (false
// when it ended without saying so).
e2e::ReadyChild startWriter(const std::string& library, const std::string& log, unsigned seed) {
    return e2e::startAndWaitUntilReady([&](const std::string& readyDescriptor) {
        return std::vector<std::string>{STORE_CRASH_WRITER, library, log, std::to_string(seed),
                                        readyDescriptor};
    });
}

// A library with a user, left as an app killed after saving `pictures` patches of `pictureBytes`
// each leaves it: the first picture already copied into the file, the rest only in the write-ahead
// log beside it. The pictures are written by SQLite alone, so that the test never holds one.
void makeKilledLibraryWithPictures(const std::string& path, int pictures,
                                   std::int64_t pictureBytes) {
    {
        auto realm = store::Database::open(path, librarySchema()).database;
        ASSERT_NE(realm, nullptr);
        realm->write([&] { realm->add(std::make_shared<User>()); });
        store::Database::closeForTesting(path);
    }
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    const std::string insert =
        "INSERT INTO Patch (name, marbleUnselectedImage, marbleSelectedImage, topBarImage, slot, "
        "accessLevelRequired) VALUES ('Ambrel', zeroblob(" +
        std::to_string(pictureBytes) + "), x'', x'', NULL, 'Veradune');";
    std::string sql = "PRAGMA wal_autocheckpoint = 0;";
    for (int picture = 0; picture < pictures; ++picture)
        sql += insert + (picture == 0 ? "PRAGMA wal_checkpoint(TRUNCATE);" : "");
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    // Closed as a kill leaves it: the log is neither copied into the file nor deleted.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(connection);
    std::filesystem::remove(path + "-shm");
}

// The peak resident size in bytes that opening the library took a fresh process (the probe's),
// or nothing when it did not open.
std::optional<std::int64_t> peakResidentOfOpening(const std::string& path) {
    const e2e::CommandResult probe = e2e::runCommand({STORE_OPEN_PROBE, path}, {});
    if (probe.status != 1)
        return std::nullopt;
    return std::stoll(probe.output) * 1024;
}

} // namespace

// Opening after a kill checks the file as its log leaves it, reading every page; neither the
// library nor the log may be held in memory for that, as a library of pictures can be larger than
// the memory there is.
TEST(StoreCrash, OpeningAfterAKillHoldsNeitherTheFileNorItsLogInMemory) {
    const std::string small = testing_support::temporaryRoot() + "/small.sqlite";
    const std::string large = testing_support::temporaryRoot() + "/large.sqlite";
    constexpr std::int64_t pictureBytes = std::int64_t{64} << 20;
    makeKilledLibraryWithPictures(small, 2, 1000);
    makeKilledLibraryWithPictures(large, 2, pictureBytes);
    ASSERT_GT(std::filesystem::file_size(large), static_cast<std::uintmax_t>(pictureBytes));
    ASSERT_GT(std::filesystem::file_size(large + "-wal"),
              static_cast<std::uintmax_t>(pictureBytes));

    const std::optional<std::int64_t> baseline = peakResidentOfOpening(small);
    const std::optional<std::int64_t> peak = peakResidentOfOpening(large);
    ASSERT_TRUE(baseline && peak) << "the probe did not open a library";
    EXPECT_LT(*peak - *baseline, pictureBytes / 4)
        << "opening a library of two " << (pictureBytes >> 20) << " MB pictures after a kill took "
        << ((*peak - *baseline) >> 20) << " MB more than a small one";
    // Both pictures, the one from the log as well.
    EXPECT_EQ(
        queryColumn(large, "SELECT count(*) FROM Patch WHERE length(marbleUnselectedImage) = " +
                               std::to_string(pictureBytes)),
        std::vector<std::string>{"2"});
}

TEST(StoreCrash, EveryCommittedAppendSurvivesAKillAtAnyMoment) {
    const std::string library = testing_support::temporaryRoot() + "/crash.sqlite";
    const std::string log = testing_support::temporaryRoot() + "/crash.log";
    std::mt19937 random(20240611);
    // Songs appended over all rounds: the kills must have come while songs were being written,
    // and only once the list is long enough does the writer delete as well. A slow or busy
    // machine writes fewer songs in a round, so it runs more rounds instead of failing; the cap
    // only ends a writer that writes nothing.
    constexpr std::size_t enoughSongs = 200;
    std::size_t checkedSongs = 0;
    for (int round = 0; round < 50 || (checkedSongs <= enoughSongs && round < 500); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::ReadyChild writer = startWriter(library, log, static_cast<unsigned>(random()));
        ASSERT_NE(writer.process, nullptr);
        // The kill falls at a random moment of the writing, which starts once the writer is ready.
        if (writer.ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
        writer.process->signal(SIGKILL);
        const int status = writer.process->waitForExit(std::chrono::minutes(1)).value_or(-1);
        ASSERT_TRUE(writer.ready) << "the writer ended before it was ready, status " << status;
        ASSERT_EQ(status, 128 + SIGKILL) << "the writer ended by itself";

        // The store opens the file first, so that it is the one to find the killed writer's log.
        store::OpenResult opened = store::Database::open(library, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        ASSERT_EQ(queryColumn(library, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        // Each list position once, from 0 up: a torn move or delete would leave a gap or a twin.
        EXPECT_EQ(queryColumn(library,
                              "SELECT count(*) = count(DISTINCT position) AND "
                              "ifnull(max(position) + 1, 0) = count(*) FROM User_songList"),
                  std::vector<std::string>{"1"});
        std::set<std::string> stored;
        for (const auto& song : opened.database->objects<Song>())
            stored.insert(song->identifier);
        std::set<std::string> listed;
        if (!opened.database->objects<User>().empty()) {
            for (const auto& song : opened.database->objects<User>()[0]->songList) {
                listed.insert(song->identifier);
            }
        }
        EXPECT_EQ(listed, stored);

        std::set<std::string> appended, deleting, deleted;
        std::istringstream lines(readFile(log));
        std::string kind, id;
        while (lines >> kind >> id) {
            if (kind == "A")
                appended.insert(id);
            if (kind == "d")
                deleting.insert(id);
            if (kind == "D")
                deleted.insert(id);
        }
        for (const std::string& song : appended) {
            if (deleting.count(song) == 0) {
                EXPECT_EQ(stored.count(song), 1u) << song;
            }
        }
        for (const std::string& song : deleted)
            EXPECT_EQ(stored.count(song), 0u) << song;
        checkedSongs = appended.size();
        store::Database::closeForTesting(library);
        if (HasFailure())
            break;
    }
    EXPECT_GT(checkedSongs, enoughSongs);
}
