#pragma once

#include "platform/store/Value.h"
#include "platform/store/detail/ImageVfs.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store::detail {

// One row of a query, valid only inside the row callback.
class Row {
public:
    explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    // The column converted to the storage class of `type` (so a hand-edited file that put a
    // number into a text column still loads), or NULL when allowed and present.
    Value value(int column, ColumnType type, bool nullable) const;

private:
    sqlite3_stmt* statement_;
};

// A prepared statement. Each run binds its parameters (1, 2, ...), steps, and resets at once, so
// no statement keeps a read transaction open between runs.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs to completion; false on error (message in Connection::lastError()).
    bool execute(std::span<const Value> parameters);
    bool execute(std::initializer_list<Value> parameters = {}) {
        return execute(std::span<const Value>(parameters.begin(), parameters.size()));
    }
    // Calls onRow for each result row; false on error.
    template <class OnRow> bool query(std::initializer_list<Value> parameters, OnRow&& onRow) {
        if (!bind(std::span<const Value>(parameters.begin(), parameters.size())))
            return false;
        int status;
        while ((status = stepOnce()) == rowStatus())
            onRow(Row(statement_));
        return finish(status);
    }

private:
    bool bind(std::span<const Value> parameters);
    int stepOnce();
    bool finish(int status);
    static int rowStatus();

    sqlite3_stmt* statement_;
};

// An open SQLite connection with a cache of prepared statements keyed by their SQL text.
class Connection {
public:
    // Flags: read-write, plus create when `create`. Null and `error` set on failure.
    static std::unique_ptr<Connection> open(const std::string& path, bool create,
                                            std::string& error);
    // Read-only, and the file taken as unchanging: SQLite neither locks it nor looks for, applies
    // or makes a write-ahead log or shared-memory file beside it. For checking a file before it
    // is trusted.
    static std::unique_ptr<Connection> openUnchanging(const std::string& path, std::string& error);
    // Read-only over a database file's bytes that `image` serves a piece at a time, through a
    // file system of the connection's own (ImageVfs): no file on disk is opened by SQLite, and
    // none is looked for, made or written.
    static std::unique_ptr<Connection> openServed(std::unique_ptr<const FileImage> image,
                                                  std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isReadOnly() const;
    // When the connection closes, the write-ahead log is neither copied into the file nor deleted.
    void closeWithoutCheckpoint();
    // When the connection closes, the write-ahead log is copied into the file but nothing is
    // deleted at the log's path.
    void keepTheLogsPathAtClose();
    // Null on error (message in lastError()).
    Statement* statement(const std::string& sql);
    // Runs SQL that may hold several statements and takes no parameters; false on error.
    bool executeScript(const std::string& sql);
    std::int64_t lastInsertedRowId() const;
    std::string lastError() const;

private:
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    static std::unique_ptr<Connection> openWithFlags(const std::string& name, int flags,
                                                     std::string& error);

    sqlite3* handle_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
    std::unique_ptr<ImageVfs> vfs_; // what a served connection reads through; outlives handle_
};

} // namespace store::detail
