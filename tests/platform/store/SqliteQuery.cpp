/*
 * Gives tests two direct SQLite helpers. queryColumn opens a temporary copy of the library file
 * and its -wal log, held in a folder that Copy makes with mkdtemp and removes when the copy goes
 * out of scope. It falls back to the original path when copying fails. executeSql opens the given
 * path itself, turns synchronous writes off, runs the statements and returns SQLite's error text.
 */
#include "SqliteQuery.h"

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

namespace store_test {
namespace {

// A copy of the library and its write-ahead log in a folder of its own, removed with it: the
// store holds the file it has open for itself, so a second connection cannot read the original.
class Copy {
public:
    explicit Copy(const std::string& path) {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer that
        // data() gives on a non-const string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvella-query-XXXXXX").string();
        // On failure both folder_ and path_ stay empty, so the destructor removes nothing and
        // path() reports the failure.
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        std::error_code error;
        const std::string copy = folder_ + "/library.sqlite";
        std::filesystem::copy_file(path, copy, error);
        // folder_ is already set here, so a failed copy still has its folder removed, while path_
        // stays empty.
        if (error)
            return;
        // A missing log is not an error. If existence cannot be checked, error is set and path_
        // stays empty below.
        if (std::filesystem::exists(path + "-wal", error))
            std::filesystem::copy_file(path + "-wal", copy + "-wal", error);
        // path_ is set only when the main file and any log it has were both copied.
        if (!error)
            path_ = copy;
    }
    ~Copy() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    // Copying is deleted because two owners would each remove the same folder.
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Empty when the file could not be copied.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

} // namespace

std::vector<std::string> queryColumn(const std::string& path, const std::string& sql) {
    const Copy copy(path);
    sqlite3* connection = nullptr;
    // If the prepare below fails, SQLite's error message becomes the single value returned.
    sqlite3_open(copy.path().empty() ? path.c_str() : copy.path().c_str(), &connection);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> values;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
        }
    } else {
        values.emplace_back(sqlite3_errmsg(connection));
    }
    // sqlite3_finalize accepts a null statement, so it is called on both branches.
    sqlite3_finalize(statement);
    // The connection is closed before Copy's destructor runs at return, so the folder is removed
    // only after SQLite lets go of its files.
    sqlite3_close(connection);
    return values;
}

std::string executeSql(const std::string& path, const std::string& sql) {
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    // With synchronous off, commits do not wait for the disk to flush.
    sqlite3_exec(connection, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    char* message = nullptr;
    sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before sqlite3_free releases it.
    std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(connection);
    return error;
}

} // namespace store_test
