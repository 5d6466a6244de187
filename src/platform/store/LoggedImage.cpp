/*
 * Presents a database file as it would read with a write-ahead log's committed pages laid over it.
 * open takes a read-only descriptor, which the object then owns and closes. read walks a request
 * page by page, taking each page from the log where the log holds it and from the file otherwise.
 * The image's size is the log's committed page count times its page size.
 */
#include "platform/store/detail/LoggedImage.h"

#include "platform/store/detail/ReadAt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store::detail {
namespace {

// Where the header keeps the write and read format versions: 2 for write-ahead logging.
constexpr std::uint64_t formatVersionsAt = 18;

} // namespace

std::unique_ptr<LoggedImage> LoggedImage::open(const std::string& path, WriteAheadLog log,
                                               std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<LoggedImage>(
        new LoggedImage(descriptor, static_cast<std::uint64_t>(status.st_size), std::move(log)));
}

LoggedImage::LoggedImage(int descriptor, std::uint64_t fileSize, WriteAheadLog log)
    : descriptor_(descriptor), fileSize_(fileSize), log_(std::move(log)) {
}

LoggedImage::~LoggedImage() {
    ::close(descriptor_);
}

// got counts the bytes actually read. A short read at the file's end still succeeds; only a
// negative result is a failure.
bool LoggedImage::readFile(std::uint64_t offset, unsigned char* into, std::size_t count,
                           std::size_t& got) const {
    const ssize_t read = readAt(descriptor_, into, count, offset);
    got = read > 0 ? static_cast<std::size_t>(read) : 0;
    return read >= 0;
}

std::uint64_t LoggedImage::size() const {
    return std::uint64_t{log_.committedPages()} * log_.pageSize();
}

bool LoggedImage::read(std::uint64_t offset, unsigned char* into, std::size_t count) const {
    const std::uint64_t pageSize = log_.pageSize();
    const std::uint64_t start = offset;
    const std::size_t total = count;
    unsigned char* const begin = into;
    while (count > 0) {
        // Pages are numbered from 1: with 4096-byte pages, offset 5000 is page 2 at 904 bytes in,
        // so at most 3192 bytes come from it.
        const auto page = static_cast<std::uint32_t>(offset / pageSize + 1);
        const auto within = static_cast<std::size_t>(offset % pageSize);
        const std::size_t piece = std::min<std::size_t>(count, pageSize - within);
        if (log_.holdsPage(page)) {
            if (!log_.readPage(page, within, into, piece))
                return false;
        } else {
            // A page past the file's end that the log does not hold is zeros, as a file grown
            // but not yet written reads.
            std::size_t got = 0;
            if (!readFile(offset, into, piece, got))
                return false;
            std::fill(into + got, into + piece, 0);
        }
        offset += piece;
        into += piece;
        count -= piece;
    }
    // The two version bytes are set to 1 wherever this read covers them, so the result reads as a
    // rollback-journal database rather than one in write-ahead-logging mode.
    for (std::uint64_t at = formatVersionsAt; at < formatVersionsAt + 2; ++at) {
        if (at >= start && at < start + total)
            begin[at - start] = 1;
    }
    return true;
}

} // namespace store::detail
