/*
 * Gives each test run a private temporary folder, created on first use and removed at exit. It
 * points the XDG data, config, cache and runtime folders into that folder so tests never touch the
 * user's own.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {
namespace {

std::string makeTemporaryRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvella-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in pattern itself, which then holds the path of the created
    // folder.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    for (const char* name : {"data", "config", "cache", "runtime"}) {
        std::filesystem::create_directories(std::filesystem::path(pattern) / name);
    }
    // Owner-only access, as the XDG runtime folder requires.
    std::filesystem::permissions(std::filesystem::path(pattern) / "runtime",
                                 std::filesystem::perms::owner_all);
    // The last argument overwrites any value already set, so the user's folders are never
    // inherited.
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
    return pattern;
}

struct RootGuard {
    std::string path = makeTemporaryRoot();
    ~RootGuard() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& temporaryRoot() {
    // A function-local static: it is built on the first call, which TestMain makes first, and
    // destroyed at exit. At exit remove_all deletes the tree and ignores any errors.
    static RootGuard guard;
    return guard.path;
}

std::string resourceRoot() {
    return MORVELLA_TEST_RESOURCES;
}

} // namespace testing_support
