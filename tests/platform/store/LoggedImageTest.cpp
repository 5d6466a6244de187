#include "platform/store/detail/LoggedImage.h"

#include "platform/store/TestRecords.h"
#include "platform/store/detail/WriteAheadLog.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace store_test;
using store::detail::LoggedImage;
using store::detail::WriteAheadLog;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void execute(sqlite3* connection, const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
}

// Leaves `path` as a process killed in the middle of `unfinished` leaves it: the file as `setup`
// made it, and beside it the log of `commits` and of whatever `unfinished` had spilled into it.
void leaveAsKilled(const std::string& path, const std::string& setup, const std::string& commits,
                   const std::string& unfinished) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    execute(connection, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + setup +
                            "; PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string file = readFile(path);
    execute(connection, commits);
    const std::size_t committed = readFile(path + "-wal").size();
    if (!unfinished.empty()) {
        // A cache of a few pages makes the transaction write its pages to the log before commit.
        execute(connection, "PRAGMA cache_size = 2; BEGIN; " + unfinished);
    }
    const std::string log = readFile(path + "-wal");
    if (!unfinished.empty()) {
        EXPECT_GT(log.size(), committed) << "the unfinished write left nothing in the log";
        execute(connection, "ROLLBACK");
    }
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(connection);
    writeFile(path, file);
    writeFile(path + "-wal", log);
    std::filesystem::remove(path + "-shm");
}

// The file SQLite itself makes of `path` and its log: a copy of both, checkpointed.
std::string asSqliteAppliesTheLog(const std::string& path) {
    const std::string copy = path + "-applied";
    std::filesystem::copy_file(path, copy);
    std::filesystem::copy_file(path + "-wal", copy + "-wal");
    sqlite3* connection = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &connection), SQLITE_OK);
    execute(connection, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(connection);
    return readFile(copy);
}

// SQL that adds `count` rows of `bytes` random bytes each to the table t.
std::string insertRows(int count, int bytes) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(count) + ") INSERT INTO t SELECT randomblob(" + std::to_string(bytes) +
           ") FROM n";
}

} // namespace

// The image must be, byte for byte, the file SQLite makes by applying the log, but for the header
// bytes that declare the log: it is read as a file without one.
TEST(LoggedImage, IsTheFileAsSqliteAppliesItsLog) {
    const std::string rows = insertRows(40, 300);
    const std::string grow = insertRows(60, 900);
    const std::string rewrite = "UPDATE t SET x = randomblob(310) WHERE rowid % 3 = 0; "
                                "UPDATE t SET x = randomblob(320) WHERE rowid % 2 = 0";
    struct Case {
        std::string name;
        std::string commits;
        std::string unfinished;
    };
    const std::vector<Case> cases = {
        // Pages changed by several commits, and pages past the file's end.
        {"grown-and-rewritten", grow + "; " + rewrite, ""},
        // Frames after the last commit are not applied.
        {"unfinished-write-at-the-end", grow + "; " + rewrite, insertRows(200, 2000)},
        // Once checkpointed, the log is written again from its start under new salts; the
        // older frames beyond are not applied.
        {"older-frames-beyond", grow + "; PRAGMA wal_checkpoint(PASSIVE); " + rewrite, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = testing_support::temporaryRoot() + "/" + test.name + ".sqlite";
        leaveAsKilled(path, "CREATE TABLE t(x); " + rows, test.commits, test.unfinished);
        std::string expected = asSqliteAppliesTheLog(path);
        ASSERT_GT(expected.size(), 100u);
        expected[18] = 1;
        expected[19] = 1;

        std::string error;
        WriteAheadLog log = WriteAheadLog::read(path + "-wal", error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_TRUE(log.hasCommits());
        const std::unique_ptr<LoggedImage> image = LoggedImage::open(path, std::move(log), error);
        ASSERT_NE(image, nullptr) << error;
        ASSERT_EQ(image->size(), expected.size());
        // Pieces of an odd size, so that reads start and end inside pages and span two.
        std::string served(expected.size(), '\0');
        for (std::size_t at = 0; at < served.size(); at += 1000) {
            const std::size_t count = std::min<std::size_t>(1000, served.size() - at);
            ASSERT_TRUE(image->read(at, reinterpret_cast<unsigned char*>(&served[at]), count));
        }
        EXPECT_TRUE(served == expected);
    }
}
