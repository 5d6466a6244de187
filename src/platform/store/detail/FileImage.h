#pragma once

#include <cstddef>
#include <cstdint>

namespace store::detail {

// The bytes of a database file as SQLite is to see them, from somewhere SQLite may not open
// itself (ImageVfs serves them).
class FileImage {
public:
    virtual ~FileImage() = default;
    virtual std::uint64_t size() const = 0;
    // Copies `count` bytes from `offset` into `into`; the range lies within size(). False when the
    // bytes cannot be read.
    virtual bool read(std::uint64_t offset, unsigned char* into, std::size_t count) const = 0;
};

} // namespace store::detail
