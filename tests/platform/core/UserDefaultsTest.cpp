#include "platform/core/UserDefaults.h"

#include "platform/core/StandardPaths.h"

#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// Each case needs a process of its own (as CTest runs them): UserDefaults::standard() reads the
// file once, on first use.
namespace {

std::string settingsPath() {
    return core::appConfigFolder() + "/morvella.conf";
}

void writeSettingsFile(const std::string& bytes) {
    std::filesystem::create_directories(core::appConfigFolder());
    std::ofstream(settingsPath(), std::ios::binary) << bytes;
}

std::string readSettingsFile() {
    std::ifstream file(settingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What another process would read: a settings reader of its own.
QString storedText(const std::string& key) {
    const QSettings settings(QString::fromStdString(settingsPath()), QSettings::IniFormat);
    EXPECT_EQ(settings.status(), QSettings::NoError);
    return settings.value(QString::fromStdString(key)).toString();
}

TEST(UserDefaultsTest, WithoutAFileEverythingIsAbsentAndSetFloatCreatesIt) {
    testing::internal::CaptureStderr();
    auto& defaults = core::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasObject("pan"));
    EXPECT_EQ(defaults.floatForKey("pan"), 0.0f);

    defaults.setFloat(-0.07f, "pan");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(defaults.hasObject("pan"));
    EXPECT_EQ(defaults.floatForKey("pan"), -0.07f);
    EXPECT_EQ(storedText("pan"), "-0.07");
}

TEST(UserDefaultsTest, ReadsNumbersOnlyAndKeepsOtherKeysWhenWriting) {
    writeSettingsFile("[General]\n"
                      "pan=0.25\n"
                      "word=abc\n"
                      "empty=\n"
                      "notANumber=nan\n"
                      "tooLarge=1e60\n"
                      "list=1, 2\n");
    auto& defaults = core::UserDefaults::standard();
    const struct {
        const char* key;
        bool present;
        float value;
    } cases[] = {{"pan", true, 0.25f},    {"word", true, 0},     {"empty", true, 0},
                 {"notANumber", true, 0}, {"tooLarge", true, 0}, {"list", true, 0},
                 {"missing", false, 0}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(defaults.hasObject(expected.key), expected.present);
        EXPECT_EQ(defaults.floatForKey(expected.key), expected.value);
    }

    defaults.setFloat(0.15f, "pan");
    EXPECT_EQ(defaults.floatForKey("pan"), 0.15f);
    EXPECT_EQ(storedText("pan"), "0.15");
    EXPECT_EQ(storedText("word"), "abc");
}

TEST(UserDefaultsTest, UnreadableFileWarnsOnceReadsAsAbsentAndStaysUntouchedUntilASet) {
    const char bytes[] = "\x01\x02\xff[broken\npan=0.3\n\0tail";
    const std::string garbage(bytes, sizeof bytes - 1);
    writeSettingsFile(garbage);

    testing::internal::CaptureStderr();
    auto& defaults = core::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasObject("pan"));
    EXPECT_EQ(defaults.floatForKey("pan"), 0.0f);
    EXPECT_FALSE(defaults.hasObject("broken/pan"));
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find(settingsPath()), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_EQ(readSettingsFile(), garbage);

    testing::internal::CaptureStderr();
    defaults.setFloat(0.5f, "pan");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(defaults.floatForKey("pan"), 0.5f);
    EXPECT_EQ(storedText("pan"), "0.5");
    EXPECT_EQ(readSettingsFile().find("broken"), std::string::npos)
        << "a fresh file, not what could be parsed of the old one";
}

} // namespace
