#include "SqliteQuery.h"
#include "e2e/Processes.h"
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>

using namespace store_test;

namespace {

std::string pathFor(const std::string& name) {
    return testing_support::temporaryRoot() + "/" + name + ".sqlite";
}

// `logBeforeClose`, when given, receives the write-ahead log as it is before the connection closes.
void runSql(const std::string& path, const std::string& sql,
            std::string* logBeforeClose = nullptr) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    if (logBeforeClose != nullptr)
        *logBeforeClose = readFile(path + "-wal");
    sqlite3_close(connection);
}

// A real library with enough songs to fill many pages, closed again.
void makeLibrary(const std::string& path) {
    auto realm = store::Database::open(path, librarySchema()).database;
    ASSERT_NE(realm, nullptr);
    auto user = std::make_shared<User>();
    realm->write([&] {
        realm->add(user);
        for (int index = 0; index < 300; ++index) {
            user->songList.append(makeSong(std::string(400, 'a') + std::to_string(index)));
        }
    });
    store::Database::closeForTesting(path);
}

// What opening a library reports: its error, empty when it opened.
std::string openingError(const std::string& path) {
    store::OpenResult opened = store::Database::open(path, librarySchema());
    return opened.database == nullptr ? opened.error : std::string();
}

constexpr uid_t unprivilegedId = 65534; // nobody, and its group nogroup

// The same, asked by the unprivileged user through the probe program, for a library that user
// owns: permissions bind every user but root, so this is how root sees what a user would.
std::string openingErrorAsUnprivileged(const std::string& path) {
    const std::string id = std::to_string(unprivilegedId);
    const e2e::CommandResult probe = e2e::runCommand(
        {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", STORE_OPEN_PROBE, path},
        {});
    return probe.status == 0 ? probe.output : std::string();
}

// A library whose free-page list claims more pages than a page can name: only a check of every
// page finds it, since no record lives there. Left with a write-ahead log beside it, as a process
// that was killed leaves it.
void makeUncleanLibraryWithABrokenFreeList(const std::string& path) {
    makeLibrary(path);
    runSql(path, "DELETE FROM User_songList; DELETE FROM Song");
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[100];
    file.read(reinterpret_cast<char*>(header), sizeof header);
    auto bigEndian = [&](int at, int bytes) {
        std::uint32_t value = 0;
        for (int index = 0; index < bytes; ++index)
            value = (value << 8) | header[at + index];
        return value;
    };
    const std::uint32_t pageSize = bigEndian(16, 2);
    const std::uint32_t firstTrunkPage = bigEndian(32, 4);
    ASSERT_GT(firstTrunkPage, 0u) << "no free pages";
    file.seekp(static_cast<std::streamoff>((firstTrunkPage - 1) * pageSize + 4));
    file.write("\x7f\xff\xff\xff", 4);
    file.close();
    std::ofstream(path + "-wal", std::ios::binary);
}

// A library whose header says it has no free pages while many are free: the check of every page
// finds each of them never used, one line apiece. Left with a write-ahead log beside it, as a
// process that was killed leaves it.
void makeUncleanLibraryThatLostItsFreePages(const std::string& path) {
    makeLibrary(path);
    runSql(path, "DELETE FROM User_songList; DELETE FROM Song");
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(32); // the first free-list trunk page, then the count of free pages
    file.write("\0\0\0\0\0\0\0\0", 8);
    file.close();
    std::ofstream(path + "-wal", std::ios::binary);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Leaves `path` as a process killed after `write` leaves it: the file as it was before, and beside
// it the write-ahead log that holds the write, not yet copied into the file.
void killedAfter(const std::string& path, const std::function<void(store::Database&)>& write) {
    const std::string before = std::filesystem::exists(path) ? readFile(path) : std::string();
    auto realm = store::Database::open(path, librarySchema()).database;
    ASSERT_NE(realm, nullptr);
    write(*realm);
    const std::string log = readFile(path + "-wal");
    store::Database::closeForTesting(path);
    writeFile(path, before);
    writeFile(path + "-wal", log);
}

// The same for a write in SQL, on a file that is in write-ahead mode.
void killedAfterSql(const std::string& path, const std::string& sql) {
    const std::string before = readFile(path);
    std::string log;
    runSql(path, sql, &log);
    writeFile(path, before);
    writeFile(path + "-wal", log);
}

// The log a killed process left beside another library: a user and one song.
std::string foreignLog() {
    const std::string other = pathFor("other-library");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(other + suffix);
    killedAfter(other, [](store::Database& realm) {
        auto user = std::make_shared<User>();
        realm.write([&] {
            realm.add(user);
            user->songList.append(makeSong("from another library"));
        });
    });
    return readFile(other + "-wal");
}

void addOneSong(store::Database& realm) {
    realm.write([&] { realm.objects<User>()[0]->songList.append(makeSong("one more")); });
}

using Maker = std::function<void(const std::string&)>;

// A library changed by `sql` once it is made.
Maker libraryWith(const std::string& sql) {
    return [sql](const std::string& path) {
        makeLibrary(path);
        runSql(path, sql);
    };
}

// The file `make` makes, with the log of another library beside it.
Maker withForeignLog(Maker make) {
    return [make](const std::string& path) {
        make(path);
        writeFile(path + "-wal", foreignLog());
    };
}

const std::string forgetTrigger =
    "CREATE TRIGGER forget AFTER INSERT ON Song BEGIN DELETE FROM User_songList; END";

// The file, its log and its shared memory, each as bytes or absent.
std::vector<std::optional<std::string>> filesOf(const std::string& path) {
    std::vector<std::optional<std::string>> files;
    for (const std::string& name : {path, path + "-wal", path + "-shm"}) {
        files.push_back(std::filesystem::is_regular_file(name) ? std::optional(readFile(name))
                                                               : std::nullopt);
    }
    return files;
}

} // namespace

TEST(StoreFiles, ANewOrEmptyFileGetsEveryTableInWriteAheadMode) {
    const std::string fresh = pathFor("fresh");
    const std::string empty = pathFor("empty");
    { std::ofstream touch(empty); }
    for (const std::string& path : {fresh, empty}) {
        store::OpenResult opened = store::Database::open(path, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        EXPECT_EQ(queryColumn(path, "SELECT name FROM sqlite_schema WHERE type = 'table' "
                                    "ORDER BY name"),
                  (std::vector<std::string>{"Patch", "Slot", "Song", "User", "User_patchList",
                                            "User_songList"}));
        EXPECT_EQ(
            queryColumn(path, "SELECT name FROM pragma_table_info('Song') ORDER BY cid"),
            (std::vector<std::string>{"id", "name", "key", "patch", "isSelected", "identifier"}));
        EXPECT_EQ(queryColumn(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    }
}

TEST(StoreFiles, ABadFileIsRefusedNamingItAndLeftByteForByte) {
    struct BadFile {
        std::string name;
        Maker make;
        std::string expected; // regular expression
        std::optional<std::filesystem::perms> permissions = std::nullopt;
    };
    const std::vector<BadFile> cases = {
        {"not-a-database",
         [](const std::string& path) {
             std::ofstream(path) << std::string(4096, 'x') << "a setlist, not a database\n";
         },
         "file is not a database"},
        {"truncated",
         [](const std::string& path) {
             makeLibrary(path);
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         "it (is damaged|cannot be read: database disk image is malformed)"},
        {"not-closed-cleanly", makeUncleanLibraryWithABrokenFreeList,
         "it is damaged \\(integrity check: .*freelist"},
        // Three findings, however many lines the check's rows hold.
        {"many-pages-never-used", makeUncleanLibraryThatLostItsFreePages,
         "it is damaged \\(integrity check: [^;\n]+; [^;\n]+; [^;\n]+; and [0-9]+ more\\)$"},
        {"other-tables", [](const std::string& path) { runSql(path, "CREATE TABLE Notes(text)"); },
         "the table \"User\" is missing.*it has a table \"Notes\" that is not ours"},
        {"missing-table", libraryWith("DROP TABLE Slot"),
         "other tables, columns or schema objects.*the table \"Slot\" is missing$"},
        {"extra-table", libraryWith("CREATE TABLE Extra(x)"),
         "it has a table \"Extra\" that is not ours$"},
        {"missing-column", libraryWith("ALTER TABLE Song DROP COLUMN isSelected"),
         "the table \"Song\" has the columns \\(id INTEGER PRIMARY KEY, name TEXT NOT NULL, key "
         "TEXT NOT NULL, patch INTEGER, identifier TEXT NOT NULL\\) where"},
        {"columns-in-another-order",
         libraryWith("DROP TABLE Song; CREATE TABLE Song (id INTEGER PRIMARY KEY, key TEXT "
                     "NOT NULL, name TEXT NOT NULL, patch INTEGER, isSelected INTEGER NOT "
                     "NULL, identifier TEXT NOT NULL)"),
         "the table \"Song\" has the columns"},
        {"list-table-of-another-shape",
         libraryWith("DROP TABLE User_songList; CREATE TABLE User_songList(owner, target)"),
         "the table \"User_songList\" has the columns \\(owner , target \\)"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "it is a folder"},
        {"inside-a-file",
         [](const std::string& path) {
             std::ofstream(std::filesystem::path(path).parent_path()) << "plain file";
         },
         "unable to open database file"},
        {"trigger", libraryWith(forgetTrigger),
         "schema objects than this app's library: it has a trigger \"forget\" on \"Song\" that "
         "is not ours$"},
        {"view", libraryWith("CREATE VIEW titles AS SELECT name FROM Song"),
         "it has a view \"titles\" that is not ours$"},
        {"index", libraryWith("CREATE INDEX byName ON Song(name)"),
         "it has an index \"byName\" on \"Song\" that is not ours$"},
        // The columns are ours, but a clash of names would delete the older song.
        {"conflict-clause",
         libraryWith("DROP TABLE Song; CREATE TABLE \"Song\" (\"id\" INTEGER PRIMARY KEY, "
                     "\"name\" TEXT NOT NULL UNIQUE ON CONFLICT REPLACE, \"key\" TEXT NOT "
                     "NULL, \"patch\" INTEGER REFERENCES \"Patch\"(id), \"isSelected\" "
                     "INTEGER NOT NULL, \"identifier\" TEXT NOT NULL)"),
         "the table \"Song\" is declared as \".*UNIQUE ON CONFLICT REPLACE"},
        {"nothing-but-a-view",
         [](const std::string& path) { runSql(path, "CREATE VIEW one AS SELECT 1"); },
         "the table \"User\" is missing.*it has a view \"one\""},
        // The file alone is sound; what the log holds makes it another library.
        {"trigger-in-its-log",
         [](const std::string& path) {
             makeLibrary(path);
             killedAfterSql(path, forgetTrigger);
         },
         "with the write-ahead log \".*-wal\" beside it applied, it holds .*it has a trigger "
         "\"forget\""},
        {"foreign-log-beside-a-good-file", withForeignLog(makeLibrary),
         "the write-ahead log \".*-wal\" beside it is not its own \\(it would cut the file from "
         "[0-9]+ to [0-9]+ pages\\)$"},
        {"foreign-log-beside-a-refused-file", withForeignLog(libraryWith("CREATE TABLE Extra(x)")),
         "the write-ahead log \".*-wal\" beside it is not its own"},
        {"log-beside-a-file-not-in-write-ahead-mode",
         withForeignLog([](const std::string& path) { runSql(path, "CREATE TABLE Notes(text)"); }),
         "is not its own \\(the file is not in write-ahead mode\\)$"},
        {"log-without-a-file", withForeignLog([](const std::string&) {}),
         "is not its own \\(there is no file\\)$"},
        // The log is the file's own; the file is what another program changed.
        {"emptied-beside-its-log",
         [](const std::string& path) {
             makeLibrary(path);
             killedAfter(path, addOneSong);
             writeFile(path, "");
         },
         "^Cannot open the library \"[^\"]*\": it is empty, while the write-ahead log "
         "\".*-wal\" beside it holds changes to it"},
        {"cut-short-beside-its-log",
         [](const std::string& path) {
             makeLibrary(path);
             killedAfter(path, addOneSong);
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         "^Cannot open the library \"[^\"]*\": it was cut short: it holds [0-9]+ bytes, and "
         "the write-ahead log \".*-wal\" beside it needs [0-9]+"},
        {"not-a-log",
         [](const std::string& path) {
             makeLibrary(path);
             writeFile(path + "-wal", std::string(5000, 'x'));
         },
         "the file \".*-wal\" beside it is not a write-ahead log$"},
        {"read-only", makeLibrary, "cannot be written", std::filesystem::perms::owner_read},
        {"unreadable", makeLibrary, "unable to open database file", std::filesystem::perms::none},
    };
    // Root reads and writes any file, so there the permission cases are opened by an unprivileged
    // user, in a folder it can reach, on a file it owns.
    const bool asUnprivileged = geteuid() == 0;
    std::string unprivilegedFolder = "/tmp/morvella-unprivileged-XXXXXX";
    if (asUnprivileged) {
        ASSERT_NE(mkdtemp(unprivilegedFolder.data()), nullptr);
        std::filesystem::permissions(unprivilegedFolder, std::filesystem::perms::owner_all |
                                                             std::filesystem::perms::group_exec |
                                                             std::filesystem::perms::others_exec);
    }
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const bool unprivileged = bad.permissions && asUnprivileged;
        std::string path =
            unprivileged ? unprivilegedFolder + "/" + bad.name + ".sqlite" : pathFor(bad.name);
        if (bad.name == "inside-a-file")
            path = pathFor("plain-file") + "/library.sqlite";
        bad.make(path);
        const std::vector<std::optional<std::string>> before = filesOf(path);
        if (unprivileged) {
            ASSERT_EQ(chown(path.c_str(), unprivilegedId, unprivilegedId), 0);
        }
        if (bad.permissions)
            std::filesystem::permissions(path, *bad.permissions);

        const std::string error =
            unprivileged ? openingErrorAsUnprivileged(path) : openingError(path);
        EXPECT_THAT(error, testing::StartsWith("Cannot open the library \"" + path + "\": "));
        EXPECT_THAT(error, testing::ContainsRegex(bad.expected));
        if (bad.permissions) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write);
        }
        // Byte for byte, and no log or shared memory made beside it.
        EXPECT_TRUE(filesOf(path) == before);
        if (bad.name == "folder") {
            EXPECT_TRUE(std::filesystem::is_empty(path));
        }
    }
    if (asUnprivileged)
        std::filesystem::remove_all(unprivilegedFolder);
}

TEST(StoreFiles, ADamagedFileIsToldByItsFirstThreeFindingsAndHowManyMore) {
    const std::string path = pathFor("lost-free-pages");
    makeUncleanLibraryThatLostItsFreePages(path);
    std::vector<std::string> findings;
    for (const std::string& row : queryColumn(path, "PRAGMA quick_check")) {
        std::istringstream lines(row);
        // Each line a finding, but for the heading that names the database.
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("*** in database"))
                findings.push_back(line);
        }
    }
    ASSERT_GT(findings.size(), 4u) << "the check should find many pages never used";

    EXPECT_THAT(openingError(path),
                testing::EndsWith("it is damaged (integrity check: " + findings[0] + "; " +
                                  findings[1] + "; " + findings[2] + "; and " +
                                  std::to_string(findings.size() - 3) + " more)"));
}

TEST(StoreFiles, TheLogOfAKilledProcessIsAppliedOnOpening) {
    const std::string path = pathFor("killed");
    makeLibrary(path);
    killedAfter(path, [](store::Database& realm) {
        realm.write([&] { realm.objects<User>()[0]->songList.append(makeSong("after the kill")); });
    });
    ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);

    store::OpenResult opened = store::Database::open(path, librarySchema());
    ASSERT_NE(opened.database, nullptr) << opened.error;
    const auto& songs = opened.database->objects<User>()[0]->songList;
    ASSERT_EQ(songs.size(), 301u);
    EXPECT_EQ(std::string(songs[300]->name), "after the kill");
}
