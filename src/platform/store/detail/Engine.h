#pragma once

#include "platform/store/Object.h"
#include "platform/store/Schema.h"
#include "platform/store/WriteResult.h"
#include "platform/store/detail/Connection.h"
#include "platform/store/detail/FileWatch.h"
#include "platform/store/detail/Transaction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace store {
class LinkField;
class ListField;
class ScalarField;
} // namespace store

namespace store::detail {

// The state behind a Database: the connection, the SQL of each table, and the identity map (every
// stored record, loaded once at open and kept in step with each write).
//
// Each change a write makes to memory first logs how to take it back, so that a write SQLite
// could not finish is undone in memory as SQLite undoes it in the file. The first statement that
// fails marks the write as failed; the statements after it are not run.
// Moves the log at the library's path aside, so that the next start does not apply it to a file
// that is not its own; says where it went.
std::string keepLogAside(const std::string& path);

class Engine {
public:
    // Checks the file, then makes it ready and loads it. Null and `error` set on failure, with the
    // file unchanged when the failure was found before any change.
    static std::unique_ptr<Engine> open(const std::string& path, const Schema& schema,
                                        std::string& error);
    ~Engine(); // invalidates every record it held
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Schema& schema() const { return schema_; }
    bool inWrite() const { return transaction_.has_value(); }
    std::uint64_t committedWrites() const { return committedWrites_; }

    WriteResult beginWrite(std::source_location where);
    // Commits, or rolls back and undoes the write's changes to memory when a statement of it
    // failed or the commit fails.
    WriteResult endWrite();
    [[noreturn]] void abandonWrite(const std::string& reason, std::source_location where);
    // Called before each change to a stored record's memory inside a write, with what puts it back.
    void logUndo(std::function<void()> undo) { undoLog_.push_back(std::move(undo)); }

    void add(const std::shared_ptr<Object>& record, std::source_location where);
    void remove(const std::shared_ptr<Object>& record, std::source_location where);
    const std::vector<std::shared_ptr<Object>>& objects(std::type_index type,
                                                        std::source_location where) const;

    // Called by the fields of records stored here, inside a write.
    void store(const std::shared_ptr<Object>& record, std::source_location where);
    void writeScalar(const Object& owner, const ScalarField& field);
    void writeLink(const Object& owner, const LinkField& field);
    void insertListEntry(const Object& owner, const ListField& field, std::size_t position,
                         const Object& target);
    void moveListEntry(const Object& owner, const ListField& field, std::size_t from,
                       std::size_t to);
    std::string executeForTesting(const std::string& sql);
    // The value of a field whose reading was deferred at load. When the file no longer gives it
    // (another program changed the file) it reads as empty (null when nullable), says so once on
    // the console, and later writes are refused.
    Value readDeferred(const Object& owner, const ScalarField& field);
    // Where a value waiting in the file comes from when the file can no longer be trusted to give
    // it: what the app can make again (a bundled picture), or nothing.
    using StandIn =
        std::function<std::optional<Value>(const Object& owner, std::string_view field)>;
    void setStandIn(StandIn standIn) { standIn_ = std::move(standIn); }

private:
    struct ListTable {
        std::size_t field; // index among the owner type's fields
        std::type_index target;
        std::string insert, park, shift, place, removeTarget, closeUp, removeOwner, load;
    };
    struct Table {
        const ObjectType* type;
        std::string insert, select, remove;
        std::vector<std::size_t> columnFields; // field indexes of the columns after id
        std::vector<std::string> update;       // by field index (scalars and links)
        std::vector<std::string> clearLink;    // by field index (links)
        std::vector<std::string> readColumn;   // by field index (BLOBs, read when first used)
        std::vector<ListTable> lists;
        std::vector<std::shared_ptr<Object>> rows; // in id order, the database's order
    };

    Engine(std::string path, const Schema& schema, std::unique_ptr<Connection> connection);
    void prepareTables();
    bool load(std::string& error);
    Table& tableOf(const Object& record, std::source_location where);
    void requireWrite(const char* operation, std::source_location where) const;
    // Runs one statement of the current write, unless one before it failed; a failure marks the
    // write as failed.
    void run(const std::string& sql, std::initializer_list<Value> parameters);
    void run(const std::string& sql, std::span<const Value> parameters);
    // Undoes the write in memory. The files as it left them become the database's own, unless
    // another program deleted, replaced or shortened them: then the result says so, and every
    // later write is refused.
    WriteResult rollBack(std::string error);
    WriteResult refused() const { return {false, fileChange_.description, true, savedAgain_}; }
    // Takes note of what another program did to the files, once; when it damaged one in place,
    // saves the set in memory again (rescue()).
    void noticeChange(FileWatch::Change change);
    // Writes every record in memory into a new library, swapped in at the path, and keeps the
    // damaged files under a dated name. Says what was done, or why it could not be.
    std::string rescue(const FileWatch::Change& change);
    // Reads every value still waiting in the file from where it can be trusted after `change`.
    void readEveryDeferredValueFor(const FileWatch::Change& change);
    std::string writeEveryRecordInto(Connection& connection);
    void removeFromLinksAndLists(const std::shared_ptr<Object>& record, std::type_index type);
    // Before a record leaves: its reads must not need the file any more.
    void readEveryDeferredField(const Object& record);

    std::string path_;
    Schema schema_;
    std::unique_ptr<Connection> connection_;
    std::vector<Table> tables_;
    std::unordered_map<std::type_index, std::size_t> tableIndex_;
    std::optional<Transaction> transaction_;
    std::optional<std::string> failure_; // SQLite's error text of the write's failed statement
    std::vector<std::function<void()>> undoLog_;
    std::uint64_t committedWrites_ = 0;
    FileWatch watch_;
    FileWatch::Change fileChange_;        // what another program did to the files, once seen
    std::string savedAgain_;              // what the rescue did
    bool fileHoldsWhatWasLoaded_ = false; // the log left by an earlier run was copied into it
    StandIn standIn_;
};

} // namespace store::detail
