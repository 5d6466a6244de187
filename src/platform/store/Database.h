#pragma once

#include "platform/store/Object.h"
#include "platform/store/Schema.h"
#include "platform/store/Value.h"
#include "platform/store/WriteResult.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace store {

class Database;

// The result of opening: a database, or none and an error that names the file and what is wrong.
struct OpenResult {
    std::shared_ptr<Database> database;
    std::string error;
};

// An object database in one SQLite file. Each record type is a table named as the type with an
// `id INTEGER PRIMARY KEY` column (the record's identity, kept stable by VACUUM) followed by one
// column per scalar or link field, in declaration order; each list field is a table
// "<Type>_<field>" (owner, position, target).
//
// Opening checks the file before changing anything: it must be a readable, writable SQLite
// database that declares exactly the schema's tables, as this layer declares them, and nothing
// else (no trigger, view or index of its own; an empty or new file gets the tables), and SQLite's
// own checks of its header (a file shorter than its header says is refused) and of every page it
// loads must pass. A file that was not closed cleanly (its write-ahead log is still beside it: the
// process that had it was killed, or another process has it open) must also pass PRAGMA
// quick_check, which reads every page (the error names its first three findings and how many more
// there were). The checks see the file as its log would leave it, without SQLite opening either:
// SQLite reads them through a read-only file system of the store's own that serves each page from
// the log's last commit of it or else from the file, a page at a time, so neither is held in
// memory whatever its size; a log that cannot be the file's own (the file is not in WAL mode, the
// page sizes differ, or it would shrink the file) refuses it. Otherwise the result carries an
// error and the file, its log and its shared memory are left byte for byte as they were, and none
// is made. Then the file is opened for
// writing (SQLite applies the log), switched to WAL with synchronous=NORMAL and every record is
// loaded, so reads never touch the file; only BLOB values wait in it until each is first
// read (pictures are most of a library's bytes). A record that leaves the database reads its BLOBs
// first, so its reads still never need the file.
//
// Every opener of the same path in the process gets the same Database (one connection, one object
// per stored record). The path is resolved once, following links to the file and its folders:
// SQLite, the log beside the file and every check of them use the file the links lead to. It stays
// open until the process exits through std::exit or a return from main, which closes it cleanly:
// SQLite copies the log into the file and removes it (tests: closeForTesting). Opening also copies
// a log left by an earlier run into the file, so that the file alone holds every record as loaded.
//
// The process is the file's only reader and writer: its connection reads pages with read(2),
// never through a memory map, and holds the file for itself (the write-ahead log's index is in
// memory; no "-shm" file is used), so a file another program cuts short gives errors, never a
// signal. Records are not reloaded when another program changes the file; instead each write, each
// first read of a BLOB and closing first look whether the library or its log was deleted, moved
// away, replaced, cut short or written since the last write. If so, that write and every later one
// are refused (WriteResult::fileChanged), keeping memory as it is, and:
// - a library or log damaged in place (emptied, cut short, written) can no longer be trusted to
//   hold what was saved, so the records in memory are written at once into a new library, which
//   is swapped in at the path; the damaged files are kept beside it under a dated name
//   ("<file>.damaged-<date>-<time>", WriteResult::savedAgain says so). BLOBs not read yet come from
//   the file alone when only the log was damaged, else from the stand-in (setStandIn), else empty;
// - a log only taken from its path (deleted, moved, replaced) still holds the commits in the file
//   the connection has open, which closing copies into the library;
// - a library taken from its path (perhaps on purpose) is left as it is; closing moves its log
//   aside ("<file>-wal.kept-<date>-<time>") so that it is not applied to whatever is at the path.

// Writes: write() runs its body as one synchronous, atomic transaction and commits it before it
// returns. When SQLite cannot begin it, run one of its statements or commit it (a full disk, an
// I/O error), the transaction is rolled back and every change the body made to records in memory
// is undone: field values and links go back, lists get their entries and order back, records the
// body stored become unstored again (keeping the values they had when stored) and records it
// removed are stored again at their places in every list and link. Memory then agrees with the
// file, and write() returns the failure with SQLite's error text. After a failed statement the
// body still runs to its end, but nothing more reaches the file. Programming errors still end the
// program (core::fatalError, naming the caller's file and line): a write inside a write, a field
// of a stored record written outside one, a record of another database, and an exception that
// leaves the body (after rolling back). Fields of stored records, add() and remove() are allowed
// only inside write().
//
// Threading: main thread only, like every record, field and list.
class Database {
public:
    static OpenResult open(const std::string& path, const Schema& schema);
    // "<core::appDataFolder()>/library.sqlite"; the folder is created when missing.
    static OpenResult openDefault(const Schema& schema);
    static std::string defaultPath();
    // Tests: closes the database of this path; its records become invalidated and any handle to it
    // ends the program when used. The next open() loads the file afresh.
    static void closeForTesting(const std::string& path);
    // Tests: runs SQL that may hold several statements on the database's own connection, past its
    // records (the file holds its connection's lock for itself, so no other connection can), and
    // takes the files as it leaves them as the database's own. SQLite's error text, or empty.
    std::string executeForTesting(const std::string& sql);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }

    // What a rescue writes for a value that waited in the file (a picture not read yet) when the
    // damaged file can no longer give it: the app's own copy, or nothing (then it is empty).
    using StandIn =
        std::function<std::optional<Value>(const Object& record, std::string_view field)>;
    void setStandIn(StandIn standIn);

    template <class Body>
    WriteResult write(Body&& body, std::source_location where = std::source_location::current()) {
        if (WriteResult begun = beginWrite(where); !begun)
            return begun;
        try {
            std::forward<Body>(body)();
        } catch (...) {
            abandonWrite(std::current_exception(), where);
        }
        return endWrite();
    }
    bool isInWriteTransaction() const;

    // Stores an unstored record (and what it links and lists). Adding a record already stored here
    // does nothing; a record of another database or a removed one ends the program.
    void add(const std::shared_ptr<Object>& record,
             std::source_location where = std::source_location::current());
    // Deletes a stored record: its row and list tables go, it leaves every list (which closes up)
    // and every link to it becomes nothing. What it links stays stored. It becomes invalidated.
    void remove(const std::shared_ptr<Object>& record,
                std::source_location where = std::source_location::current());

    // Every stored record of type T in the database's order: the order they were stored in.
    template <class T> std::vector<std::shared_ptr<T>> objects() const {
        const std::vector<std::shared_ptr<Object>>& rows = objectsOfType(typeid(T));
        std::vector<std::shared_ptr<T>> result;
        result.reserve(rows.size());
        for (const std::shared_ptr<Object>& row : rows)
            result.push_back(std::static_pointer_cast<T>(row));
        return result;
    }

    // Write transactions committed since this database was opened (rolled-back ones not counted).
    std::uint64_t committedWriteCount() const;

private:
    Database(std::string path, std::unique_ptr<detail::Engine> engine);
    detail::Engine& engine() const;
    WriteResult beginWrite(std::source_location where);
    WriteResult endWrite();
    [[noreturn]] void abandonWrite(std::exception_ptr error, std::source_location where);
    const std::vector<std::shared_ptr<Object>>& objectsOfType(std::type_index type) const;

    std::string path_;
    std::unique_ptr<detail::Engine> engine_;
};

} // namespace store
