#include "model/Library.h"
#include "model/Patch.h"
#include "platform/store/SqliteQuery.h"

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

} // namespace
} // namespace morvella
