#pragma once

#include <string>

namespace core {

// The app's folders under the XDG base directories ($XDG_*_HOME, or their usual defaults), each
// "<base>/morvella". Returned paths are not created; the caller makes what it writes into.
std::string appDataFolder();
std::string appConfigFolder();
std::string appCacheFolder();

} // namespace core
