#pragma once

#include "platform/store/detail/Layout.h"

#include <string>
#include <vector>

namespace store::detail {

struct FileCheck {
    std::string problem;    // empty when the file may be opened for writing
    bool hasTables = false; // false for a new or empty database, which is given the tables
};

// Everything that can be found wrong with a library file before it is opened for writing, seen
// as SQLite would see it after applying the write-ahead log beside it, while neither the file
// nor the log is given to SQLite to open: nothing is written, applied or created on disk.
FileCheck checkFile(const std::string& path, const std::vector<TableLayout>& layout);

} // namespace store::detail
