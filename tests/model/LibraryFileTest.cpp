/*
 * Checks the file the library store writes, reading it straight through SQL queries rather than
 * through the model. The first test compares each table's declared columns, and the full list of
 * tables, with a fixed layout. The second stores a Patch whose fields were never set, checks the
 * raw values, then reopens the file and reads them back. The last truncates a library that a
 * running manager still holds, and checks that a refused change writes the songs and bundled
 * pictures back into a sound file.
 */
#include "model/Library.h"
#include "model/Patch.h"
#include "model/PatchesManager.h"
#include "model/Song.h"
#include "model/User.h"
#include "model/UserManager.h"
#include "platform/store/SqliteQuery.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace morvella {
namespace {

using store_test::queryColumn;

// Every column of a table as the file declares it, in order: name, type, constraints and the
// table a link refers to.
std::vector<std::string> declaredColumns(const std::string& path, const std::string& table) {
    // Builds one string per column in declaration order, for example "patch INTEGER -> Patch" or
    // "name TEXT NOT NULL". The LEFT JOIN gives NULL for a column that links nowhere, so COALESCE
    // drops the arrow part. The columns "notnull", "table" and "from" are double-quoted because
    // they are SQL keywords.
    return queryColumn(path, "SELECT c.name || ' ' || c.type"
                             " || CASE WHEN c.pk THEN ' PRIMARY KEY' ELSE '' END"
                             " || CASE WHEN c.\"notnull\" THEN ' NOT NULL' ELSE '' END"
                             " || COALESCE(' -> ' || f.\"table\", '')"
                             " FROM pragma_table_info('" +
                                 table + "') AS c LEFT JOIN pragma_foreign_key_list('" + table +
                                 "') AS f ON f.\"from\" = c.name ORDER BY c.cid");
}

// Library files made by every earlier version must keep opening, so the layout the model's
// records give the file is fixed: tables, columns in order, and the tables that hold the lists.
TEST(LibraryFile, TheRecordsMakeTheTablesAndColumnsEveryLibraryFileHas) {
    // The file has to be opened, and so created, before the store's default path has anything to
    // read.
    ASSERT_NE(openDefaultLibrary(), nullptr);
    const std::string path = store::Database::defaultPath();
    const std::string id = "id INTEGER PRIMARY KEY";
    const std::vector<std::pair<std::string, std::vector<std::string>>> tables{
        {"Patch",
         {id, "name TEXT NOT NULL", "marbleUnselectedImage BLOB NOT NULL",
          "marbleSelectedImage BLOB NOT NULL", "topBarImage BLOB NOT NULL", "slot INTEGER",
          "accessLevelRequired TEXT NOT NULL"}},
        {"Slot", {id, "patch INTEGER -> Patch"}},
        {"Song",
         {id, "name TEXT NOT NULL", "key TEXT NOT NULL", "patch INTEGER -> Patch",
          "isSelected INTEGER NOT NULL", "identifier TEXT NOT NULL"}},
        {"User",
         {id, "crossFade REAL NOT NULL", "slotOne INTEGER -> Patch", "slotTwo INTEGER -> Patch",
          "slotThree INTEGER -> Patch"}},
        {"User_patchList",
         {"owner INTEGER NOT NULL -> User", "position INTEGER NOT NULL",
          "target INTEGER NOT NULL -> Patch"}},
        {"User_songList",
         {"owner INTEGER NOT NULL -> User", "position INTEGER NOT NULL",
          "target INTEGER NOT NULL -> Song"}},
    };
    // The tables are listed in name order, so the names collected here line up with the schema
    // query's ORDER BY name; a new table has to be inserted at its sorted place. The NOT LIKE
    // filter leaves out SQLite's own internal tables.
    std::vector<std::string> names;
    for (const auto& [table, columns] : tables) {
        SCOPED_TRACE(table);
        names.push_back(table);
        EXPECT_EQ(declaredColumns(path, table), columns);
    }
    EXPECT_EQ(queryColumn(path, "SELECT name FROM sqlite_schema WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite%' ORDER BY name"),
              names);
}

// quote() shows text as '' and a blob as X'', so the expected row tells empty text, empty blobs
// and a NULL slot apart.
TEST(LibraryFile, APatchNobodyFilledInIsStoredEmptyWithNoSlotAndReadBackSo) {
    const std::string path = store::Database::defaultPath();
    {
        auto realm = openDefaultLibrary();
        auto patch = std::make_shared<Patch>();
        realm->write([&] { realm->add(patch); });
    }
    EXPECT_EQ(queryColumn(path,
                          "SELECT quote(name) || ' ' || quote(marbleUnselectedImage) || ' ' "
                          "|| quote(marbleSelectedImage) || ' ' || quote(topBarImage) || "
                          "' ' || quote(slot) || ' ' || quote(accessLevelRequired) FROM Patch"),
              std::vector<std::string>{"'' X'' X'' X'' NULL ''"});

    // Closes the database at this path, so that the open below starts again from the file.
    store::Database::closeForTesting(path);
    const auto patches = openDefaultLibrary()->objects<Patch>();
    ASSERT_EQ(patches.size(), 1u);
    const Patch& read = *patches[0];
    EXPECT_EQ(read.name.get(), "");
    EXPECT_TRUE(read.marbleUnselectedImage.get().empty());
    EXPECT_TRUE(read.marbleSelectedImage.get().empty());
    EXPECT_TRUE(read.topBarImage.get().empty());
    EXPECT_EQ(read.slot.get(), std::nullopt);
    EXPECT_EQ(read.accessLevelRequired.get(), "");
}

// Turns bytes into uppercase hex, two digits per byte, to match SQLite's hex(): the bytes 0x0A and
// 0xFF give "0AFF". The buffer of 3 holds the two digits and the terminator.
std::string hex(const store::Bytes& bytes) {
    std::string out;
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out += digits;
    }
    return out;
}

// A library from an earlier start, whose pictures wait in the file, emptied by another program:
// the refused change leaves the set saved again, with the pictures the catalogue made.
TEST(LibraryFile, ALibraryEmptiedUnderTheAppIsSavedAgainWithTheCataloguesPictures) {
    const std::string path = store::Database::defaultPath();
    {
        // The first start writes a library file, which the second manager then loads as an
        // existing library.
        UserManager earlier;
        earlier.thisUser = earlier.loadUser();
    }
    store::Database::closeForTesting(path);
    UserManager manager;
    manager.thisUser = manager.loadUser();
    auto song = std::make_shared<Song>();
    song->name = "Pre";
    song->key = "D";
    song->patch = manager.thisUser->patchList[2];
    song->identifier = "ID-Pre";
    ASSERT_TRUE(manager.appendSong(song));
    // Truncating through an ofstream empties the file while the manager still has it open.
    std::ofstream(path, std::ios::trunc);

    std::string savedAgain;
    // The second argument of the callback carries the message about the set being saved again.
    manager.onWriteFailure = [&](const std::string&, const std::string& saved) {
        savedAgain = saved;
    };
    EXPECT_FALSE(manager.setCrossfade(0.12f));
    EXPECT_NE(savedAgain.find("saved again"), std::string::npos) << savedAgain;

    EXPECT_EQ(queryColumn(path, "SELECT s.name || ' ' || s.key || ' ' || p.name FROM Song s "
                                "JOIN Patch p ON p.id = s.patch"),
              std::vector<std::string>{"Pre D " + manager.thisUser->patchList[2]->name.get()});
    const std::string patch = manager.thisUser->patchList[4]->name;
    // The pictures are compared as hex text, because queryColumn returns strings.
    for (const char* field : {"marbleUnselectedImage", "marbleSelectedImage", "topBarImage"}) {
        SCOPED_TRACE(field);
        const auto bundled = PatchesManager::bundledPicture(patch, field);
        ASSERT_TRUE(bundled.has_value());
        EXPECT_EQ(queryColumn(path, std::string("SELECT hex(") + field +
                                        ") FROM Patch WHERE name = '" + patch + "'"),
                  std::vector<std::string>{hex(*bundled)});
    }
    // A rewrite that left a damaged file would fail here even if the rows read back.
    EXPECT_EQ(queryColumn(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

} // namespace
} // namespace morvella
