#include "platform/core/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace core {

[[noreturn]] void fatalError(std::string_view message, std::source_location where) {
    std::string file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string::npos)
        file.erase(0, slash + 1);
    std::fflush(stdout);
    std::fprintf(stderr, "Fatal error: %.*s: file %s, line %u\n", static_cast<int>(message.size()),
                 message.data(), file.c_str(), static_cast<unsigned>(where.line()));
    std::fflush(stderr);
    // No destructors: the program's state is not to be trusted past this point.
    std::_Exit(70);
}

} // namespace core
