#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace store::detail {

// A database's write-ahead log ("<file>-wal") read as SQLite's recovery reads it, without SQLite:
// the header, then frames while their salts and running checksum hold, up to the last commit.
// Opening uses it to see a file as the log would leave it before SQLite is let near the log,
// since SQLite applies any log it finds beside a file, whichever file wrote it.
//
// Only an index is kept (8 bytes a page: its last committed frame); a page's bytes are read from
// the log when asked for, and its checksums are checked in one pass through a small window of
// frames, so the log itself is never held in memory whatever its size.
class WriteAheadLog {
public:
    // Reads the log at `path`; a missing or empty file is a log without commits. On failure the
    // log is empty and `error` says what is wrong with the file, as a predicate ("cannot be read:
    // …", "is not a write-ahead log").
    static WriteAheadLog read(const std::string& path, std::string& error);

    WriteAheadLog() = default;
    ~WriteAheadLog();
    WriteAheadLog(WriteAheadLog&& other) noexcept;
    WriteAheadLog& operator=(WriteAheadLog&& other) noexcept;
    WriteAheadLog(const WriteAheadLog&) = delete;
    WriteAheadLog& operator=(const WriteAheadLog&) = delete;

    bool hasCommits() const { return committedPages_ != 0; }
    std::uint32_t pageSize() const { return pageSize_; }
    // The database's size in pages after the last commit.
    std::uint32_t committedPages() const { return committedPages_; }
    // Whether a commit wrote the page (numbered from 1).
    bool holdsPage(std::uint32_t page) const { return frameOf(page) != noFrame; }
    // Copies `count` bytes from `offset` within the last committed version of `page` (which the
    // log must hold) into `into`; false when the log can no longer be read there.
    bool readPage(std::uint32_t page, std::size_t offset, unsigned char* into,
                  std::size_t count) const;

private:
    static constexpr std::uint32_t noFrame = UINT32_MAX;
    std::uint32_t frameOf(std::uint32_t page) const;

    int descriptor_ = -1; // open only while the log has commits
    std::uint32_t pageSize_ = 0;
    std::uint32_t committedPages_ = 0;
    // (page, frame number from 0), sorted by page, one entry a page: its last committed frame.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> frames_;
};

} // namespace store::detail
