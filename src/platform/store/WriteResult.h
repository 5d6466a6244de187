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
    // When another program damaged the library or its log in place: the set in memory was saved
    // again as a new library at its path, and this says so and where the damaged files are kept
    // (or why that could not be done). Empty otherwise.
    std::string savedAgain;

    explicit operator bool() const { return ok; }
};

} // namespace store
