/*
 * Reads a SQLite write-ahead log without writing to it and keeps, for each page, the number of its
 * last committed frame, so that readPage() can serve that page's bytes from the log. read() checks
 * the header, then walks the frames in large windows while carrying one running checksum across
 * them. It keeps only the frames up to the last commit, then sorts them and keeps one per page.
 * The descriptor stays open for later reads and moves with the object.
 */
#include "platform/store/detail/WriteAheadLog.h"

#include "platform/store/detail/ReadAt.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace store::detail {
namespace {

// Header layout: magic at 0, version at 4, page size at 8, salts at 16 and checksums at 24, all
// big-endian.
constexpr std::size_t headerSize = 32;
// Frame header layout: page number at 0, page count at 4 (nonzero only on a commit frame), salts
// at 8 and checksums at 16.
constexpr std::size_t frameHeaderSize = 24;
constexpr std::uint32_t magic = 0x377f0682; // the low bit says whether checksums are big-endian
constexpr std::uint32_t formatVersion = 3007000;
// Frames are read this many bytes at a time (at least one frame), whatever the log's size.
constexpr std::size_t readingSize = std::size_t{1} << 20;

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t littleEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[0]};
}

// SQLite's log checksum, carried on from `sums` over `count` bytes (a multiple of 8).
void checksum(bool bigEndianWords, const unsigned char* bytes, std::size_t count,
              std::array<std::uint32_t, 2>& sums) {
    for (std::size_t at = 0; at < count; at += 8) {
        const std::uint32_t first =
            bigEndianWords ? bigEndian(bytes + at) : littleEndian(bytes + at);
        const std::uint32_t second =
            bigEndianWords ? bigEndian(bytes + at + 4) : littleEndian(bytes + at + 4);
        // Each word also adds the other running sum, so the sums depend on every earlier word and
        // on their order.
        sums[0] += first + sums[1];
        sums[1] += second + sums[0];
    }
}

// The stored sums are big-endian whichever word order was used to compute them.
bool matches(const std::array<std::uint32_t, 2>& sums, const unsigned char* stored) {
    return sums[0] == bigEndian(stored) && sums[1] == bigEndian(stored + 4);
}

// Reads errno, so it must run before anything else can change errno.
std::string cannotBeRead() {
    return "cannot be read: " + std::string(std::strerror(errno));
}

} // namespace

WriteAheadLog::~WriteAheadLog() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// The moved-from log gets -1, so its destructor closes nothing.
WriteAheadLog::WriteAheadLog(WriteAheadLog&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), pageSize_(other.pageSize_),
      committedPages_(other.committedPages_), frames_(std::move(other.frames_)) {
}

WriteAheadLog& WriteAheadLog::operator=(WriteAheadLog&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        pageSize_ = other.pageSize_;
        committedPages_ = other.committedPages_;
        frames_ = std::move(other.frames_);
    }
    return *this;
}

WriteAheadLog WriteAheadLog::read(const std::string& path, std::string& error) {
    WriteAheadLog log;
    log.descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (log.descriptor_ < 0) {
        // A log that cannot be seen at all (its folder is a file, or cannot be searched) is
        // none, as SQLite would find none there either.
        const int reason = errno;
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            errno = reason;
            error = cannotBeRead();
        }
        return {};
    }
    struct stat status {};
    if (::fstat(log.descriptor_, &status) != 0) {
        // Returning {} lets log's destructor close the descriptor just opened.
        error = cannotBeRead();
        return {};
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // An empty file is a log with no frames, not an error.
    if (fileSize == 0)
        return {};
    std::array<unsigned char, headerSize> header{};
    const ssize_t headerRead = readAt(log.descriptor_, header.data(), headerSize, 0);
    if (headerRead < 0) {
        error = cannotBeRead();
        return {};
    }
    // Set ahead of the checks so each early return below reports it; cleared once the header
    // passes.
    error = "is not a write-ahead log";
    if (static_cast<std::size_t>(headerRead) < headerSize)
        return {};
    const std::uint32_t pageSize = bigEndian(&header[8]);
    // The low bit of the magic picks the word order for every checksum in the file.
    const bool bigEndianWords = (header[3] & 1) != 0;
    std::array<std::uint32_t, 2> sums{0, 0};
    // The header's checksum covers its first 24 bytes, and sums carry on from there into the first
    // frame.
    checksum(bigEndianWords, header.data(), headerSize - 8, sums);
    // ~1u masks that low bit so both word orders match magic; pageSize & (pageSize - 1) is zero
    // only for powers of two, e.g. 4096 & 4095.
    if ((bigEndian(&header[0]) & ~1u) != magic || bigEndian(&header[4]) != formatVersion ||
        pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 ||
        !matches(sums, &header[24])) {
        return {};
    }
    error.clear();
    log.pageSize_ = pageSize;
    // Frames stop at the first that fails (a frame of an earlier use of the file carries other
    // salts); only those up to the last commit count. The checksum runs over the frames in order,
    // so one pass through a small window of them checks them all.
    const std::size_t frameSize = frameHeaderSize + pageSize;
    // E.g. 4096-byte pages give 4120-byte frames and 254 frames per read (1048576 / 4120).
    const std::size_t framesPerRead = std::max<std::size_t>(1, readingSize / frameSize);
    std::vector<unsigned char> window(framesPerRead * frameSize);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> frames;
    std::size_t committedFrames = 0;
    std::uint32_t frameNumber = 0;
    bool ended = false;
    for (std::uint64_t at = headerSize; !ended && at + frameSize <= fileSize;) {
        const ssize_t got = readAt(log.descriptor_, window.data(), window.size(), at);
        if (got < 0) {
            error = cannotBeRead();
            return {};
        }
        // A trailing partial frame is never checked or counted.
        const std::size_t whole = static_cast<std::size_t>(got) / frameSize;
        if (whole == 0)
            break;
        for (std::size_t index = 0; index < whole; ++index, ++frameNumber) {
            const unsigned char* frame = &window[index * frameSize];
            const std::uint32_t page = bigEndian(frame);
            // Page zero, salts other than the header's, or a frame number reaching noFrame end the
            // log there.
            if (page == 0 || std::memcmp(frame + 8, &header[16], 8) != 0 ||
                frameNumber == noFrame) {
                ended = true;
                break;
            }
            // The checksum covers the first 8 bytes of the frame header and then the page,
            // continuing from the previous frame's sums.
            checksum(bigEndianWords, frame, 8, sums);
            checksum(bigEndianWords, frame + frameHeaderSize, pageSize, sums);
            if (!matches(sums, frame + 16)) {
                ended = true;
                break;
            }
            frames.emplace_back(page, frameNumber);
            if (const std::uint32_t pagesAfterCommit = bigEndian(frame + 4);
                pagesAfterCommit != 0) {
                // The page count is taken from the last commit; frames after it are dropped by the
                // resize below.
                committedFrames = frames.size();
                log.committedPages_ = pagesAfterCommit;
            }
        }
        // Only whole frames advance the offset, so the next read starts on a frame boundary.
        at += whole * frameSize;
    }
    frames.resize(committedFrames);
    // A log with no committed frame comes back empty, with no error.
    if (frames.empty())
        return {};
    // The last committed frame of each page is the one that counts.
    std::sort(frames.begin(), frames.end(), [](const auto& left, const auto& right) {
        // Ordering by page, then by frame descending, puts each page's latest frame first, so
        // unique keeps it: (7,2),(7,5) keeps (7,5).
        return left.first != right.first ? left.first < right.first : left.second > right.second;
    });
    frames.erase(
        std::unique(frames.begin(), frames.end(),
                    [](const auto& left, const auto& right) { return left.first == right.first; }),
        frames.end());
    frames.shrink_to_fit();
    log.frames_ = std::move(frames);
    return log;
}

std::uint32_t WriteAheadLog::frameOf(std::uint32_t page) const {
    // frames_ holds one entry per page, sorted by page, so a binary search finds the frame or
    // gives noFrame.
    const auto found = std::lower_bound(frames_.begin(), frames_.end(), page,
                                        [](const std::pair<std::uint32_t, std::uint32_t>& entry,
                                           std::uint32_t wanted) { return entry.first < wanted; });
    return found != frames_.end() && found->first == page ? found->second : noFrame;
}

bool WriteAheadLog::readPage(std::uint32_t page, std::size_t offset, unsigned char* into,
                             std::size_t count) const {
    const std::uint32_t frame = frameOf(page);
    if (frame == noFrame || offset + count > pageSize_)
        return false;
    // With 4096-byte pages, frame 2 at offset 0 starts at 32 + 2 * 4120 + 24 = 8296.
    const std::uint64_t at = headerSize + std::uint64_t{frame} * (frameHeaderSize + pageSize_) +
                             frameHeaderSize + offset;
    // A short read counts as a failure.
    return readAt(descriptor_, into, count, at) == static_cast<ssize_t>(count);
}

} // namespace store::detail
