#include "platform/core/StandardPaths.h"

#include <cstdlib>

namespace core {
namespace {

std::string baseFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // The XDG rules ignore relative paths.
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp") + "/" + fallbackUnderHome;
}

} // namespace

std::string appDataFolder() {
    return baseFolder("XDG_DATA_HOME", ".local/share") + "/morvella";
}
std::string appConfigFolder() {
    return baseFolder("XDG_CONFIG_HOME", ".config") + "/morvella";
}
std::string appCacheFolder() {
    return baseFolder("XDG_CACHE_HOME", ".cache") + "/morvella";
}

} // namespace core
