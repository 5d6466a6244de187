#include "platform/store/detail/WriteAheadLog.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace store::detail {
namespace {

constexpr std::size_t headerSize = 32;
constexpr std::size_t frameHeaderSize = 24;
constexpr std::uint32_t magic = 0x377f0682; // the low bit says whether checksums are big-endian
constexpr std::uint32_t formatVersion = 3007000;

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
        sums[0] += first + sums[1];
        sums[1] += second + sums[0];
    }
}

bool matches(const std::array<std::uint32_t, 2>& sums, const unsigned char* stored) {
    return sums[0] == bigEndian(stored) && sums[1] == bigEndian(stored + 4);
}

} // namespace

WriteAheadLog WriteAheadLog::read(const std::string& path, std::string& error) {
    WriteAheadLog log;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return log;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return log;
    }
    log.bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot be read";
        return {};
    }
    const std::vector<unsigned char>& bytes = log.bytes_;
    if (bytes.empty())
        return log;
    error = "is not a write-ahead log";
    if (bytes.size() < headerSize)
        return {};
    const std::uint32_t pageSize = bigEndian(&bytes[8]);
    const bool bigEndianWords = (bytes[3] & 1) != 0;
    std::array<std::uint32_t, 2> sums{0, 0};
    checksum(bigEndianWords, bytes.data(), headerSize - 8, sums);
    if ((bigEndian(&bytes[0]) & ~1u) != magic || bigEndian(&bytes[4]) != formatVersion ||
        pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 ||
        !matches(sums, &bytes[24])) {
        return {};
    }
    error.clear();
    log.pageSize_ = pageSize;
    // Frames stop at the first that fails (a frame of an earlier use of the file carries other
    // salts); only those up to the last commit count.
    std::map<std::uint32_t, std::size_t> pending;
    const std::size_t frameSize = frameHeaderSize + pageSize;
    for (std::size_t at = headerSize; at + frameSize <= bytes.size(); at += frameSize) {
        const unsigned char* frame = &bytes[at];
        const std::uint32_t page = bigEndian(frame);
        if (page == 0 || std::memcmp(frame + 8, &bytes[16], 8) != 0)
            break;
        checksum(bigEndianWords, frame, 8, sums);
        checksum(bigEndianWords, frame + frameHeaderSize, pageSize, sums);
        if (!matches(sums, frame + 16))
            break;
        pending[page] = at + frameHeaderSize;
        if (const std::uint32_t pagesAfterCommit = bigEndian(frame + 4); pagesAfterCommit != 0) {
            for (const auto& [number, offset] : pending)
                log.pages_[number] = offset;
            pending.clear();
            log.committedPages_ = pagesAfterCommit;
        }
    }
    return log;
}

void WriteAheadLog::applyTo(std::vector<unsigned char>& image) const {
    image.resize(std::size_t{committedPages_} * pageSize_);
    for (const auto& [page, offset] : pages_) {
        if (page <= committedPages_) {
            std::copy_n(&bytes_[offset], pageSize_,
                        image.begin() +
                            static_cast<std::ptrdiff_t>(std::size_t{page - 1} * pageSize_));
        }
    }
}

} // namespace store::detail
