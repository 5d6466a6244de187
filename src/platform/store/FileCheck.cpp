#include "platform/store/detail/FileCheck.h"

#include "platform/store/detail/Connection.h"
#include "platform/store/detail/LoggedImage.h"
#include "platform/store/detail/WriteAheadLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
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

// What PRAGMA quick_check finds wrong in the file's pages, the first few findings and how many
// more; empty when nothing. A row may hold many findings, one a line (a damaged free-page list
// gives one "never used" line for each page it lost), so they are counted by line.
std::string checkEveryPage(Connection& connection) {
    constexpr std::size_t findingsShown = 3;
    std::vector<std::string> findings;
    std::size_t more = 0;
    Statement* check = connection.statement("PRAGMA quick_check");
    const bool read = check != nullptr && check->query({}, [&](const Row& row) {
        const std::string text = row.text(0);
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            // The heading that names the database ("*** in database main ***") is no finding.
            if (end > start && text.compare(start, 4, "*** ") != 0) {
                if (findings.size() < findingsShown)
                    findings.push_back(text.substr(start, end - start));
                else
                    ++more;
            }
            start = end + 1;
        }
    });
    if (!read)
        return "it is damaged: " + connection.lastError();
    if (findings == std::vector<std::string>{"ok"} && more == 0)
        return {};
    std::string summary;
    for (const std::string& finding : findings)
        summary += (summary.empty() ? "" : "; ") + finding;
    if (more > 0)
        summary += "; and " + std::to_string(more) + " more";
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

// Why the log cannot have been written beside this file, or empty when the image may be read as
// the file the log leaves. The file format links no log to its database, so this rests on what
// SQLite's own log always keeps to: the file is in write-ahead mode, the page sizes agree, a file
// without auto-vacuum (this app never shrinks its library) is never made smaller, and pages past
// the file's end come from the log, and a file shorter than that was cut short.
std::string checkLogBeside(const std::string& path, const LoggedImage& image) {
    const WriteAheadLog& log = image.log();
    std::vector<unsigned char> header(databaseHeaderSize);
    std::size_t got = 0;
    if (!image.readFile(0, header.data(), header.size(), got))
        return "it cannot be read: " + std::string(std::strerror(errno));
    // The log is checked before this, so a file the log cannot be made from is the one named.
    const std::string logPath = path + "-wal";
    if (image.fileSize() == 0 || got == 0) {
        return "it is empty, while the write-ahead log \"" + logPath +
               "\" beside it holds changes to it (it was emptied or replaced)";
    }
    if (got < databaseHeaderSize || std::memcmp(header.data(), "SQLite format 3", 16) != 0 ||
        header[18] != 2 || header[19] != 2) {
        return notItsOwn(path, "the file is not in write-ahead mode");
    }
    const std::uint32_t storedPageSize = bigEndian(header, 16, 2);
    const std::uint32_t pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (pageSize != log.pageSize()) {
        return notItsOwn(path, "its pages are of " + std::to_string(log.pageSize()) +
                                   " bytes, the file's of " + std::to_string(pageSize));
    }
    const std::uint64_t filePages = image.fileSize() / pageSize;
    const bool autoVacuum = bigEndian(header, 52, 4) != 0;
    if (!autoVacuum && log.committedPages() < filePages) {
        return notItsOwn(path, "it would cut the file from " + std::to_string(filePages) + " to " +
                                   std::to_string(log.committedPages()) + " pages");
    }
    // Pages past the file's end are new pages the log holds; a page that neither holds was cut off
    // the file. The first missing page ends the loop, so a made-up size cannot make it long.
    for (std::uint64_t page = filePages + 1; page <= log.committedPages(); ++page) {
        if (!log.holdsPage(static_cast<std::uint32_t>(page))) {
            return "it was cut short: it holds " + std::to_string(image.fileSize()) +
                   " bytes, and the write-ahead log \"" + logPath + "\" beside it needs " +
                   std::to_string(std::uint64_t{log.committedPages()} * pageSize) +
                   " (or the log is another library's)";
        }
    }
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
    WriteAheadLog log = WriteAheadLog::read(logPath, problem);
    if (!problem.empty())
        return {"the file \"" + logPath + "\" beside it " + problem};
    const bool exists = std::filesystem::exists(path, ignored);
    if (!exists) {
        // SQLite would delete a log beside a file it makes.
        if (log.hasCommits())
            return {notItsOwn(path, "there is no file")};
        return {};
    }
    const bool hasCommits = log.hasCommits();
    std::unique_ptr<Connection> connection;
    if (hasCommits) {
        // The file is read as the log leaves it, a page at a time, so neither file is ever held
        // in memory whole, however large its pictures make it.
        std::unique_ptr<LoggedImage> image = LoggedImage::open(path, std::move(log), problem);
        if (image == nullptr)
            return {"it " + problem};
        problem = checkLogBeside(path, *image);
        if (!problem.empty())
            return {problem};
        connection = Connection::openServed(std::move(image), problem);
    } else {
        connection = Connection::openUnchanging(path, problem);
    }
    if (connection == nullptr)
        return {problem};
    FileCheck check;
    check.problem = inspect(*connection, layout, check.hasTables, !closedCleanly);
    if (!check.problem.empty() && hasCommits) {
        check.problem =
            "with the write-ahead log \"" + logPath + "\" beside it applied, " + check.problem;
    }
    return check;
}

} // namespace store::detail
