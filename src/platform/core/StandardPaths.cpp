/*
 * Finds the app's data, config and cache folders the XDG way: an absolute $XDG_*_HOME wins, else a
 * default under the home folder, which comes from an absolute $HOME or the user database. Each
 * base gets "/morvella" appended unless it is empty, and appFoldersProblem turns any empty folder
 * into a message for the user.
 */
#include "platform/core/StandardPaths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace core {
namespace {

std::optional<std::string> homeFromUserDatabase() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // Sized by the system's hint, or 4096 bytes when it gives none (-1), then doubled on each
    // ERANGE: 4096, 8192 and so on up to 1 MiB, past which the error returns nothing.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    while (true) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // No entry, or a relative home, gives nothing, as a relative $HOME does.
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
            return std::nullopt;
        return std::string(found->pw_dir);
    }
}

std::string baseFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // The XDG rules ignore relative paths.
    if (value != nullptr && value[0] == '/')
        return value;
    const auto home = homeFolder();
    // Never a shared folder such as /tmp in its place: others could read the library there.
    if (!home)
        return {};
    return *home + "/" + fallbackUnderHome;
}

std::string appFolder(const char* variable, const char* fallbackUnderHome) {
    const std::string base = baseFolder(variable, fallbackUnderHome);
    // An empty base stays empty, so a caller never gets "/morvella" at the filesystem root.
    return base.empty() ? base : base + "/morvella";
}

} // namespace

std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    return homeFromUserDatabase();
}

std::string appDataFolder() {
    return appFolder("XDG_DATA_HOME", ".local/share");
}
std::string appConfigFolder() {
    return appFolder("XDG_CONFIG_HOME", ".config");
}
std::string appCacheFolder() {
    return appFolder("XDG_CACHE_HOME", ".cache");
}

std::string appFoldersProblem() {
    // All three are checked: one XDG variable may be absolute while the others fall back on a
    // missing home.
    if (!appDataFolder().empty() && !appConfigFolder().empty() && !appCacheFolder().empty())
        return {};
    const char* home = std::getenv("HOME");
    const std::string homeProblem =
        home == nullptr || home[0] == '\0'
            ? "HOME is not set"
            : "HOME is \"" + std::string(home) + "\", which is not an absolute path,";
    return "Cannot find the home folder: " + homeProblem +
           " and the user database has no home for user " + std::to_string(::getuid()) +
           "; set HOME, or XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME, to the folders "
           "Morvella may keep its library, settings and artwork in";
}

} // namespace core
