#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <unistd.h>

namespace store::detail {

// Reads up to `count` bytes at `offset`, carrying on after short reads; the bytes read (fewer at
// the file's end), or -1 with errno set.
inline ssize_t readAt(int descriptor, unsigned char* into, std::size_t count,
                      std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(descriptor, into + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace store::detail
