#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace store::detail {

// A database's write-ahead log ("<file>-wal") read as SQLite's recovery reads it, without SQLite:
// the header, then frames while their salts and running checksum hold, up to the last commit.
// Opening uses it to see a file as the log would leave it before SQLite is let near the log,
// since SQLite applies any log it finds beside a file, whichever file wrote it.
class WriteAheadLog {
public:
    // Reads the log at `path`; a missing or empty file is a log without commits. On failure the
    // log is empty and `error` says what is wrong with the file, as a predicate ("cannot be read:
    // …", "is not a write-ahead log").
    static WriteAheadLog read(const std::string& path, std::string& error);

    bool hasCommits() const { return committedPages_ != 0; }
    std::uint32_t pageSize() const { return pageSize_; }
    // The database's size in pages after the last commit.
    std::uint32_t committedPages() const { return committedPages_; }
    std::size_t fileSize() const { return bytes_.size(); }
    // Whether a commit wrote the page (numbered from 1).
    bool holdsPage(std::uint32_t page) const { return pages_.contains(page); }
    // Writes the last committed version of each page into `image` (the database file's bytes) and
    // gives it the committed size.
    void applyTo(std::vector<unsigned char>& image) const;

private:
    std::vector<unsigned char> bytes_;
    std::uint32_t pageSize_ = 0;
    std::uint32_t committedPages_ = 0;
    std::map<std::uint32_t, std::size_t> pages_; // page number -> offset of its data in bytes_
};

} // namespace store::detail
