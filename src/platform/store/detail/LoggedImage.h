#pragma once

#include "platform/store/detail/FileImage.h"
#include "platform/store/detail/WriteAheadLog.h"

#include <memory>
#include <string>

namespace store::detail {

// A database file as the commits of its write-ahead log leave it, read a piece at a time: each
// page from the log's last committed frame of it, else from the file (zeros past the file's end),
// cut to the size of the last commit, and with a header that declares no log (bytes 18 and 19 are
// 1, rollback mode), so that SQLite reading it looks for none. Neither file is ever written.
class LoggedImage : public FileImage {
public:
    // Opens the file at `path` for reading. Null on failure, with `error` as a predicate
    // ("cannot be read: …").
    static std::unique_ptr<LoggedImage> open(const std::string& path, WriteAheadLog log,
                                             std::string& error);
    ~LoggedImage() override;
    LoggedImage(const LoggedImage&) = delete;
    LoggedImage& operator=(const LoggedImage&) = delete;

    const WriteAheadLog& log() const { return log_; }
    // The file's own size and bytes, without the log; `got` is fewer than `count` at its end.
    std::uint64_t fileSize() const { return fileSize_; }
    bool readFile(std::uint64_t offset, unsigned char* into, std::size_t count,
                  std::size_t& got) const;

    std::uint64_t size() const override;
    bool read(std::uint64_t offset, unsigned char* into, std::size_t count) const override;

private:
    LoggedImage(int descriptor, std::uint64_t fileSize, WriteAheadLog log);

    int descriptor_;
    std::uint64_t fileSize_;
    WriteAheadLog log_;
};

} // namespace store::detail
