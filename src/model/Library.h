#pragma once

#include "platform/store/Store.h"

#include <memory>
#include <source_location>

namespace morvella {

// The record types of the library file.
const store::Schema& librarySchema();

// The library's database: the default file, shared by every opener in the process. A file that
// cannot be opened ends the program, naming the caller.
std::shared_ptr<store::Database>
openDefaultLibrary(std::source_location caller = std::source_location::current());

} // namespace morvella
