#include "platform/store/detail/Connection.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>

namespace store::detail {

bool Row::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Row::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Row::text(int column) const {
    const unsigned char* characters = sqlite3_column_text(statement_, column);
    int length = sqlite3_column_bytes(statement_, column);
    if (characters == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
}

Value Row::value(int column, ColumnType type, bool nullable) const {
    if (nullable && isNull(column))
        return Value{};
    switch (type) {
    case ColumnType::Integer:
        return Value{integer(column)};
    case ColumnType::Real:
        return Value{sqlite3_column_double(statement_, column)};
    case ColumnType::Text:
        return Value{text(column)};
    case ColumnType::Blob: {
        const auto* bytes =
            static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
        int length = sqlite3_column_bytes(statement_, column);
        if (bytes == nullptr)
            return Value{Bytes{}};
        return Value{Bytes(bytes, bytes + length)};
    }
    }
    return Value{};
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

bool Statement::execute(std::span<const Value> parameters) {
    if (!bind(parameters))
        return false;
    int status;
    while ((status = stepOnce()) == SQLITE_ROW) {
    }
    return finish(status);
}

bool Statement::bind(std::span<const Value> parameters) {
    int index = 0;
    for (const Value& parameter : parameters) {
        ++index;
        int status = SQLITE_OK;
        // The parameters outlive the run (they are the caller's), so SQLite need not copy them.
        if (std::holds_alternative<std::monostate>(parameter)) {
            status = sqlite3_bind_null(statement_, index);
        } else if (const auto* integer = std::get_if<std::int64_t>(&parameter)) {
            status = sqlite3_bind_int64(statement_, index, *integer);
        } else if (const auto* real = std::get_if<double>(&parameter)) {
            status = sqlite3_bind_double(statement_, index, *real);
        } else if (const auto* text = std::get_if<std::string>(&parameter)) {
            status = sqlite3_bind_text64(statement_, index, text->data(), text->size(),
                                         SQLITE_STATIC, SQLITE_UTF8);
        } else if (const auto* bytes = std::get_if<Bytes>(&parameter)) {
            // An empty vector may have no storage; a zero-length blob is still not NULL.
            status = bytes->empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                                    : sqlite3_bind_blob64(statement_, index, bytes->data(),
                                                          bytes->size(), SQLITE_STATIC);
        }
        if (status != SQLITE_OK) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
            return false;
        }
    }
    return true;
}

int Statement::stepOnce() {
    return sqlite3_step(statement_);
}

int Statement::rowStatus() {
    return SQLITE_ROW;
}

bool Statement::finish(int status) {
    // After a failed step, sqlite3_reset hands the step's error message on to the connection,
    // where lastError() reads it.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return status == SQLITE_DONE;
}

std::unique_ptr<Connection> Connection::openWithFlags(const std::string& name, int flags,
                                                      std::string& error) {
    sqlite3* handle = nullptr;
    int status = sqlite3_open_v2(name.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        error = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(status);
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    return std::unique_ptr<Connection>(new Connection(handle));
}

std::unique_ptr<Connection> Connection::open(const std::string& path, bool create,
                                             std::string& error) {
    std::unique_ptr<Connection> connection =
        openWithFlags(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), error);
    if (connection == nullptr)
        return nullptr;
    // Another process (a person inspecting the file) may hold a lock for a moment.
    sqlite3_busy_timeout(connection->handle_, 2000);
    // Pages are read with read(2), never through a memory map, and the connection holds the file
    // for itself, which keeps the write-ahead log's index in this process's memory instead of a
    // map of the "-shm" file: another program that cuts a mapped file short turns the next read
    // of it into SIGBUS, where a read(2) only comes back short. Nothing else may open the file
    // while the app runs, as the app holds its data folder for itself. The locking mode must be
    // set before the first read of the file opens its log.
    std::string locking;
    std::int64_t mapped = -1;
    Statement* setLocking = connection->statement("PRAGMA locking_mode = EXCLUSIVE");
    Statement* setMap = connection->statement("PRAGMA mmap_size = 0");
    if (setLocking == nullptr || setMap == nullptr ||
        !setLocking->query({}, [&](const Row& row) { locking = row.text(0); }) ||
        !setMap->query({}, [&](const Row& row) { mapped = row.integer(0); })) {
        error = connection->lastError();
        return nullptr;
    }
    // Some builds of SQLite answer the map's size with no row; the mode must be what was asked.
    if (locking != "exclusive" || mapped > 0) {
        error = "it cannot be held for this process alone without a memory map (locking mode \"" +
                locking + "\", map of " + std::to_string(mapped) + " bytes)";
        return nullptr;
    }
    return connection;
}

std::unique_ptr<Connection> Connection::openUnchanging(const std::string& path,
                                                       std::string& error) {
    // As a URI every byte but the plainest is escaped, so that no '?', '#' or '%' in a folder's
    // name is taken for part of the URI.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::error_code ignored;
    std::string uri = "file://";
    for (const char byte : std::filesystem::absolute(path, ignored).string()) {
        const auto character = static_cast<unsigned char>(byte);
        if (std::isalnum(character) != 0 || std::strchr("/._-~", character) != nullptr) {
            uri += byte;
        } else {
            uri += '%';
            uri += hex[character >> 4];
            uri += hex[character & 15];
        }
    }
    return openWithFlags(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

std::unique_ptr<Connection> Connection::openServed(std::unique_ptr<const FileImage> image,
                                                   std::string& error) {
    auto vfs = std::make_unique<ImageVfs>(std::move(image));
    // immutable=1 as well, so that SQLite neither locks nor asks after a journal or log.
    std::unique_ptr<Connection> connection =
        openWithFlags("file:library?vfs=" + vfs->name() + "&immutable=1",
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (connection == nullptr)
        return nullptr;
    connection->vfs_ = std::move(vfs);
    return connection;
}

Connection::~Connection() {
    statements_.clear();
    sqlite3_close(handle_);
}

bool Connection::isReadOnly() const {
    return sqlite3_db_readonly(handle_, "main") == 1;
}

void Connection::closeWithoutCheckpoint() {
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Connection::keepTheLogsPathAtClose() {
    int persist = 1;
    sqlite3_file_control(handle_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

Statement* Connection::statement(const std::string& sql) {
    if (auto found = statements_.find(sql); found != statements_.end())
        return found->second.get();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size() + 1),
                           SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    auto statement = std::make_unique<Statement>(prepared);
    Statement* result = statement.get();
    statements_.emplace(sql, std::move(statement));
    return result;
}

bool Connection::executeScript(const std::string& sql) {
    return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t Connection::lastInsertedRowId() const {
    return sqlite3_last_insert_rowid(handle_);
}

std::string Connection::lastError() const {
    return sqlite3_errmsg(handle_);
}

} // namespace store::detail
