#pragma once

#include <string>

namespace store {

// How a write transaction ended: committed, or rolled back with SQLite's reason (a full disk, an
// I/O error, a file locked by another process). A write that was rolled back changed nothing, in
// the file or in memory.
struct WriteResult {
    bool ok = true;
    std::string error; // SQLite's error text when !ok

    explicit operator bool() const { return ok; }
};

} // namespace store
