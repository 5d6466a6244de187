#pragma once

#include <optional>
#include <string>

namespace core {

// The user's home folder: $HOME when it is an absolute path, else this user's entry in the user
// database, as other programs find it; nothing when neither gives one.
std::optional<std::string> homeFolder();

// The app's folders under the XDG base directories ($XDG_*_HOME, or their usual defaults under the
// home folder), each "<base>/morvella". Returned paths are not created; the caller makes what it
// writes into. Empty when the variable is unset and there is no home folder.
std::string appDataFolder();
std::string appConfigFolder();
std::string appCacheFolder();

// Why one of the app's folders cannot be found; empty when all can.
std::string appFoldersProblem();

} // namespace core
