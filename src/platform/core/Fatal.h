#pragma once

#include <source_location>
#include <string_view>

namespace core {

// Ends the program: prints "Fatal error: <message>: file <file name>, line <line>" to stderr,
// naming the caller's source file and line, and exits with status 70 without running destructors.
[[noreturn]] void fatalError(std::string_view message,
                             std::source_location where = std::source_location::current());

} // namespace core
