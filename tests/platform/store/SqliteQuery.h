#pragma once

#include <string>
#include <vector>

namespace store_test {

// The first column of every row a statement returns, read straight through SQLite's C API from a
// copy of the file and its write-ahead log, so tests see the file as it is and not through the
// store, also while the store holds it ("NULL" for a null value; SQLite's error text when the
// statement cannot be prepared).
std::vector<std::string> queryColumn(const std::string& path, const std::string& sql);

// Runs SQL that may hold several statements on a connection of its own; SQLite's error text, or
// empty when all went through. The connection does not wait for the disk: it only sets a stage.
// Not while the store has the file open (store::Database::executeForTesting is for that).
std::string executeSql(const std::string& path, const std::string& sql);

} // namespace store_test
