#include "platform/store/detail/FileCheck.h"

#include "platform/store/detail/Connection.h"
#include "platform/store/detail/WriteAheadLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace store::detail {
namespace {

constexpr std::size_t databaseHeaderSize = 100;

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int index = 0; index < count; ++index)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(index)];
    return value;
}

// What PRAGMA quick_check finds wrong in the file's pages; empty when nothing.
std::string checkEveryPage(Connection& connection) {
    std::vector<std::string> findings;
    Statement* check = connection.statement("PRAGMA quick_check");
    if (check == nullptr ||
        !check->query({}, [&](const Row& row) { findings.push_back(row.text(0)); })) {
        return "it is damaged: " + connection.lastError();
    }
    if (findings == std::vector<std::string>{"ok"})
        return {};
    std::string summary;
    for (std::size_t index = 0; index < findings.size() && index < 3; ++index) {
        summary += (index > 0 ? "; " : "") + findings[index];
    }
    return "it is damaged (integrity check: " + summary + ")";
}

// `everyPage` adds the check of every page, which a cleanly closed file is spared: reading every
// page of a library full of pictures costs more than the rest of opening it.
std::string inspect(Connection& connection, const std::vector<TableLayout>& layout, bool& hasTables,
                    bool everyPage) {
    std::vector<std::string> tables;
    std::int64_t declarations = 0;
    Statement* count = connection.statement("SELECT count(*) FROM sqlite_schema");
    if (!readTableNames(connection, tables) || count == nullptr ||
        !count->query({}, [&](const Row& row) { declarations = row.integer(0); })) {
        return "it cannot be read: " + connection.lastError();
    }
    hasTables = !tables.empty();
    if (everyPage) {
        if (std::string findings = checkEveryPage(connection); !findings.empty())
            return findings;
    }
    // Only a file that declares nothing at all is a new library; a lone view is not.
    if (declarations == 0)
        return {};
    return compareWithFile(connection, layout, tables);
}

std::string notItsOwn(const std::string& path, const std::string& reason) {
    return "the write-ahead log \"" + path + "-wal\" beside it is not its own (" + reason + ")";
}

// Why the log cannot have been written beside this file, or the file's bytes as the log leaves
// them. The file format links no log to its database, so this rests on what SQLite's own log
// always keeps to: the file is in write-ahead mode, the page sizes agree, a file without
// auto-vacuum (this app never shrinks its library) is never made smaller, and pages past the
// file's end come from the log, and a file shorter than that was cut short.
std::string applyLog(const std::string& path, const WriteAheadLog& log,
                     std::vector<unsigned char>& image) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "it cannot be read: " + std::string(std::strerror(errno));
    image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
        return "it cannot be read";
    // The log is checked before this, so a file the log cannot be made from is the one named.
    const std::string logPath = path + "-wal";
    if (image.empty()) {
        return "it is empty, while the write-ahead log \"" + logPath +
               "\" beside it holds changes to it (it was emptied or replaced)";
    }
    if (image.size() < databaseHeaderSize ||
        std::memcmp(image.data(), "SQLite format 3", 16) != 0 || image[18] != 2 || image[19] != 2) {
        return notItsOwn(path, "the file is not in write-ahead mode");
    }
    const std::uint32_t storedPageSize = bigEndian(image, 16, 2);
    const std::uint32_t pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (pageSize != log.pageSize()) {
        return notItsOwn(path, "its pages are of " + std::to_string(log.pageSize()) +
                                   " bytes, the file's of " + std::to_string(pageSize));
    }
    const std::size_t filePages = image.size() / pageSize;
    const bool autoVacuum = bigEndian(image, 52, 4) != 0;
    if (!autoVacuum && log.committedPages() < filePages) {
        return notItsOwn(path, "it would cut the file from " + std::to_string(filePages) + " to " +
                                   std::to_string(log.committedPages()) + " pages");
    }
    // Pages past the file's end are new pages the log holds; a page that neither holds was cut off
    // the file. The first missing page ends the loop, so a made-up size can neither make it long
    // nor take all memory below.
    for (std::size_t page = filePages + 1; page <= log.committedPages(); ++page) {
        if (!log.holdsPage(static_cast<std::uint32_t>(page))) {
            return "it was cut short: it holds " + std::to_string(image.size()) +
                   " bytes, and the write-ahead log \"" + logPath + "\" beside it needs " +
                   std::to_string(std::size_t{log.committedPages()} * pageSize) +
                   " (or the log is another library's)";
        }
    }
    log.applyTo(image);
    // The image is read without a log of its own.
    image[18] = 1;
    image[19] = 1;
    return {};
}

} // namespace

FileCheck checkFile(const std::string& path, const std::vector<TableLayout>& layout) {
    const std::string logPath = path + "-wal";
    std::error_code ignored;
    // SQLite removes the log when the last connection closes; one still there means the file was
    // left in the middle of its use.
    const bool closedCleanly = !std::filesystem::exists(logPath, ignored);
    std::string problem;
    const WriteAheadLog log = WriteAheadLog::read(logPath, problem);
    if (!problem.empty())
        return {"the file \"" + logPath + "\" beside it " + problem};
    const bool exists = std::filesystem::exists(path, ignored);
    if (!exists) {
        // SQLite would delete a log beside a file it makes.
        if (log.hasCommits())
            return {notItsOwn(path, "there is no file")};
        return {};
    }
    std::unique_ptr<Connection> connection;
    if (log.hasCommits()) {
        std::vector<unsigned char> image;
        problem = applyLog(path, log, image);
        if (!problem.empty())
            return {problem};
        connection = Connection::openImage(std::move(image), problem);
    } else {
        connection = Connection::openUnchanging(path, problem);
    }
    if (connection == nullptr)
        return {problem};
    FileCheck check;
    check.problem = inspect(*connection, layout, check.hasTables, !closedCleanly);
    if (!check.problem.empty() && log.hasCommits()) {
        check.problem =
            "with the write-ahead log \"" + logPath + "\" beside it applied, " + check.problem;
    }
    return check;
}

} // namespace store::detail
