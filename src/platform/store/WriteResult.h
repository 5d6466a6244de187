#pragma once

#include <string>

namespace store {

// How a write transaction ended: committed, or rolled back with the reason (a full disk, an I/O
// error, a file locked by another process: SQLite's error text). A write that was rolled back
// changed nothing, in the file or in memory.
struct WriteResult {
    bool ok = true;
    std::string error; // why, when !ok
    // The library file or its log is no longer the one the database has open, or another program
    // cut it short or wrote to it: `error` says which and what happened ("the library \"…\" was
    // deleted or moved away"). The write was refused before it began, and so is every later one.
    bool fileChanged = false;

    explicit operator bool() const { return ok; }
};

} // namespace store
