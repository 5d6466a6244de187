/*
 * Checks how the app data folder is derived from the environment. XDG_DATA_HOME wins when it is
 * set; otherwise HOME is used. An unset, empty or relative HOME falls back to the home folder that
 * the user database gives for the current user. A scoped helper sets the variables for each case
 * and restores them afterwards, so no case leaks into the next.
 */
#include "platform/core/StandardPaths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Sets the variables for the life of the object, then puts back what was there.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::optional<std::string>>& changes) {
        for (const auto& [name, value] : changes) {
            const char* before = std::getenv(name.c_str());
            // A variable absent before is saved as nullopt, so the destructor unsets it again
            // instead of setting it to an empty string.
            saved[name] = before ? std::optional<std::string>(before) : std::nullopt;
            apply(name, value);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved)
            apply(name, value);
    }

private:
    // An empty optional unsets the variable; an engaged one, even holding an empty string, sets
    // it, which is how the HOME empty case differs from HOME unset.
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved;
};

TEST(StandardPaths, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr) << "this user has no entry in the user database";
    const std::string databaseHome = user->pw_dir;
    const struct {
        const char* name;
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
        std::string dataFolder;
    } cases[] = {
        {"HOME unset", std::nullopt, std::nullopt, databaseHome + "/.local/share/morvella"},
        {"HOME empty", "", std::nullopt, databaseHome + "/.local/share/morvella"},
        {"HOME relative", "home", std::nullopt, databaseHome + "/.local/share/morvella"},
        {"HOME set", "/elsewhere", std::nullopt, "/elsewhere/.local/share/morvella"},
        {"XDG_DATA_HOME first", std::nullopt, "/data", "/data/morvella"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The config and cache variables are unset as well, so only HOME and XDG_DATA_HOME vary
        // between cases, whatever the test process inherited.
        const Environment environment({{"HOME", testCase.home},
                                       {"XDG_DATA_HOME", testCase.dataHome},
                                       {"XDG_CONFIG_HOME", std::nullopt},
                                       {"XDG_CACHE_HOME", std::nullopt}});
        EXPECT_EQ(core::appDataFolder(), testCase.dataFolder);
        EXPECT_EQ(core::appFoldersProblem(), "");
    }
}

} // namespace
