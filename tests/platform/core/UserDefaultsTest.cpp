/*
 * Checks the user defaults store against the settings file in the app config folder. The tests
 * cover what it reads from a file written by hand or by QSettings, and how it writes floats back
 * while keeping every other key. They also cover what it does with damaged, oversized, linked or
 * unwritable files. Each test writes the file first, then takes UserDefaults::standard(), acts,
 * and reads the result back with a QSettings of its own, as another process would. Console output
 * is captured to count and check the messages each case gives.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Console.h"
#include "platform/core/StandardPaths.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Each case needs a process of its own (as CTest runs them): UserDefaults::standard() reads the
// file once, on first use.
namespace {

using namespace std::string_literals;

std::string settingsPath() {
    return core::appConfigFolder() + "/morvella.conf";
}

// Creates the config folder first, so a test can lay out files before the store has made it;
// binary mode writes the bytes unchanged.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(core::appConfigFolder());
    std::ofstream(path, std::ios::binary) << bytes;
}

void writeSettingsFile(const std::string& bytes) {
    writeFile(settingsPath(), bytes);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string readSettingsFile() {
    return readFile(settingsPath());
}

// Sorted names of everything in the config folder, so tests can check that no temporary or kept
// file is left beside the settings file.
std::vector<std::string> configFolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(core::appConfigFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What another process would read: a settings reader of its own.
QVariant storedValue(const std::string& key) {
    const QSettings settings(QString::fromStdString(settingsPath()), QSettings::IniFormat);
    // A reader that cannot parse the file reports a format error here, so each check also asserts
    // that the written file is valid INI.
    EXPECT_EQ(settings.status(), QSettings::NoError);
    return settings.value(QString::fromStdString(key));
}

QString storedText(const std::string& key) {
    return storedValue(key).toString();
}

// Plain substring match; callers add a space to the settings path to tell it apart from the
// .unreadable copies, whose names begin with it.
bool mentions(const std::string& line, const std::string& path) {
    return line.find(path) != std::string::npos;
}

TEST(UserDefaultsTest, WithoutAFileEverythingIsAbsentAndSetFloatCreatesIt) {
    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasObject("pan"));
    // A missing key reads as 0.
    EXPECT_EQ(defaults.floatForKey("pan"), 0.0f);

    defaults.setFloat(-0.07f, "pan");
    // Creating the folder and the file on the first write prints nothing.
    EXPECT_TRUE(console.lines().empty());
    EXPECT_TRUE(defaults.hasObject("pan"));
    EXPECT_EQ(defaults.floatForKey("pan"), -0.07f);
    // The float is stored as -0.07, the short decimal form, not a long expansion of its binary
    // value.
    EXPECT_EQ(storedText("pan"), "-0.07");
    EXPECT_EQ(configFolderEntries(), std::vector<std::string>{"morvella.conf"});
    // The folder and the file it made are the user's alone, whatever the process's mask.
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(core::appConfigFolder()).permissions(), perms::owner_all);
    EXPECT_EQ(std::filesystem::status(settingsPath()).permissions(),
              perms::owner_read | perms::owner_write);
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

    // The rewrite keeps word, which the store could not read as a number, unchanged in the file.
    defaults.setFloat(0.15f, "pan");
    EXPECT_EQ(defaults.floatForKey("pan"), 0.15f);
    EXPECT_EQ(storedText("pan"), "0.15");
    EXPECT_EQ(storedText("word"), "abc");
}

// Earlier versions wrote the file through Qt's settings class: such a file is read, and rewriting
// it changes nothing but the value set.
TEST(UserDefaultsTest, AFileWrittenByQtSettingsIsReadAndRewrittenWithTheSameMeaning) {
    std::filesystem::create_directories(core::appConfigFolder());
    const QStringList list = {"1", "2"};
    {
        // Scoped so that QSettings writes the file when it is destroyed, before the store first
        // reads it.
        QSettings settings(QString::fromStdString(settingsPath()), QSettings::IniFormat);
        settings.setValue("Pan", "-0.07");
        settings.setValue("spaced", " a; b ");
        settings.setValue("list", list);
        settings.setValue("Other/key", "value");
    }
    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    EXPECT_EQ(defaults.floatForKey("Pan"), -0.07f);

    defaults.setFloat(0.5f, "Pan");
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(storedText("Pan"), "0.5");
    EXPECT_EQ(storedText("spaced"), " a; b ");
    EXPECT_EQ(storedValue("list").toStringList(), list);
    EXPECT_EQ(storedText("Other/key"), "value");
    // The rewrite leaves no temporary file beside the settings file.
    EXPECT_EQ(configFolderEntries(), std::vector<std::string>{"morvella.conf"});
}

// Someone who keeps the file elsewhere and links it here keeps the link, and the file its mode.
TEST(UserDefaultsTest, AFileBehindASymbolicLinkIsReplacedWhereItIsWithItsPermissions) {
    const std::string elsewhere = testing_support::temporaryRoot() + "/dotfiles/morvella.conf";
    std::filesystem::create_directories(std::filesystem::path(elsewhere).parent_path());
    writeFile(elsewhere, "[General]\nPan=-1\n");
    std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_write);
    // The settings path becomes a link to an owner-only file elsewhere.
    std::filesystem::create_symlink(elsewhere, settingsPath());

    core::UserDefaults::standard().setFloat(1, "Pan");
    EXPECT_TRUE(std::filesystem::is_symlink(settingsPath()));
    // The target's content is replaced and the link stays, so the write goes through the link
    // instead of replacing it.
    EXPECT_EQ(readFile(elsewhere), "[General]\nPan=1\n");
    EXPECT_EQ(std::filesystem::status(elsewhere).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(configFolderEntries(), std::vector<std::string>{"morvella.conf"});
}

// One damaged-file case: its bytes, what Pan reads as, the .unreadable copies already present, and
// the suffix the new copy must take.
struct DamagedFile {
    std::string name;
    std::string bytes;
    std::optional<std::string> pan; // as stored, when it is read
    // Copies kept by earlier runs; the new one takes the next free name.
    std::vector<std::string> earlierCopies;
    std::string keptAs; // empty when nothing needs keeping
};

// Prints only the name, so gtest shows it for the parameter instead of the raw bytes.
std::ostream& operator<<(std::ostream& out, const DamagedFile& file) {
    return out << file.name;
}

class DamagedSettingsFile : public testing::TestWithParam<DamagedFile> {};

// The file is read as far as it can be, said once, left as it is until a value is set, then kept
// beside before it is rewritten with what was read and the new value.
TEST_P(DamagedSettingsFile, IsReadAsFarAsItCanBeAndKeptBesideBeforeItIsRewritten) {
    const DamagedFile& file = GetParam();
    writeSettingsFile(file.bytes);
    // Copies are named .unreadable, then .unreadable.2, .unreadable.3 and so on: index 0 has no
    // number and index 1 gets 2.
    for (std::size_t index = 0; index < file.earlierCopies.size(); ++index) {
        writeFile(settingsPath() + ".unreadable" +
                      (index == 0 ? "" : "." + std::to_string(index + 1)),
                  file.earlierCopies[index]);
    }
    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    EXPECT_EQ(defaults.hasObject("Pan"), file.pan.has_value());
    EXPECT_EQ(defaults.floatForKey("Pan"), file.pan ? std::stof(*file.pan) : 0.0f);
    // One message when the file is damaged; none for the empty file, the only case with no keptAs.
    EXPECT_EQ(console.lines().size(), file.keptAs.empty() ? 0u : 1u);
    if (!console.lines().empty()) {
        EXPECT_TRUE(mentions(console.lines()[0], settingsPath())) << console.lines()[0];
    }
    // Reading alone must leave the damaged file untouched.
    EXPECT_EQ(readSettingsFile(), file.bytes);

    console.clear();
    // Only the first of these two writes keeps a copy and prints, so the second must add no
    // message.
    defaults.setFloat(0.5f, "Other");
    defaults.setFloat(0.25f, "Other");
    EXPECT_EQ(storedText("Other"), "0.25");
    // A Pan that was read survives the rewrite; when none was read, the absent key reads back as
    // an empty string.
    EXPECT_EQ(storedText("Pan"), QString::fromStdString(file.pan.value_or("")));
    if (file.keptAs.empty()) {
        EXPECT_TRUE(console.lines().empty());
        return;
    }
    const std::string kept = settingsPath() + file.keptAs;
    // The kept copy holds the damaged bytes exactly.
    EXPECT_EQ(readFile(kept), file.bytes);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(mentions(console.lines()[0], settingsPath() + " ")) << console.lines()[0];
    EXPECT_TRUE(mentions(console.lines()[0], kept)) << console.lines()[0];
    for (std::size_t index = 0; index < file.earlierCopies.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(readFile(settingsPath() + ".unreadable" +
                           (index == 0 ? "" : "." + std::to_string(index + 1))),
                  file.earlierCopies[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UserDefaultsTest, DamagedSettingsFile,
    testing::Values(
        DamagedFile{"StrayLine", "[General]\nPan=-1\nstray line\n", "-1", {}, ".unreadable"},
        DamagedFile{"StrayLineWithTwoCopiesKept",
                    "[General]\nPan=-1\nstray line\n",
                    "-1",
                    {"first", "second"},
                    ".unreadable.3"},
        DamagedFile{"Garbage", "not settings at all\n(Pan=1)\n", std::nullopt, {}, ".unreadable"},
        DamagedFile{
            "Binary", "\x01\x02\xff[broken\npan=0.3\n\0tail"s, std::nullopt, {}, ".unreadable"},
        DamagedFile{"Empty", "", std::nullopt, {}, ""}),
    [](const testing::TestParamInfo<DamagedFile>& named) { return named.param.name; });

TEST(UserDefaultsTest, AFileTooLargeIsNeverOpenedAndIsKeptBesideWithoutACopy) {
    // 35 MiB, large enough that the store moves the file aside without opening it.
    const std::uintmax_t size = 35 * 1024 * 1024;
    writeSettingsFile("");
    std::filesystem::resize_file(settingsPath(), size); // sparse: costs no disk
    // inotify reports any open or read of the file, so the test can show the file was only moved
    // aside, never opened.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, settingsPath().c_str(), IN_OPEN | IN_ACCESS), 0);

    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasObject("Pan"));
    defaults.setFloat(-1, "Pan");

    // The kernel queues an event inside open() or read() itself, so none can still be on its way.
    alignas(inotify_event) char events[4096];
    // A nonblocking read with no event queued returns -1; any event means the file was opened or
    // read.
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the file was opened or read";
    close(watch);
    // Two lines: one naming the size, one naming where the file was kept.
    ASSERT_EQ(console.lines().size(), 2u);
    EXPECT_TRUE(mentions(console.lines()[0], std::to_string(size))) << console.lines()[0];
    EXPECT_TRUE(mentions(console.lines()[1], settingsPath() + ".unreadable"));
    EXPECT_EQ(std::filesystem::file_size(settingsPath() + ".unreadable"), size);
    // The new file holds only the value set, since nothing was read from the old one.
    EXPECT_EQ(readSettingsFile(), "[General]\nPan=-1\n");
}

TEST(UserDefaultsTest, AnUnreadFileThatCannotBeKeptIsNotWrittenOver) {
    const std::string stray = "[General]\nPan=-1\nstray line\n";
    writeSettingsFile(stray);
    writeFile(settingsPath() + ".unreadable", "");
    // Every copy name from .unreadable to .unreadable.100 is taken, and the test expects this to
    // leave nowhere to keep the stray file.
    for (int number = 2; number <= 100; ++number)
        writeFile(settingsPath() + ".unreadable." + std::to_string(number), "");

    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    // The message from reading is cleared, so the one counted below comes from the refused writes
    // alone.
    console.clear();
    defaults.setFloat(1, "Pan");
    defaults.setFloat(0, "Pan");
    // The value set still holds in memory although the file is not written.
    EXPECT_EQ(defaults.floatForKey("Pan"), 0.0f);
    EXPECT_EQ(readSettingsFile(), stray);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(mentions(console.lines()[0], settingsPath() + " ")) << console.lines()[0];
}

// A write that fails part-way, like one on a full disk: the file size limit stops it for root too.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, and the saved limits are put back by the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // else the failing write ends the process
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
};

TEST(UserDefaultsTest, AFailedWriteLeavesTheFileWholeAndTheNextWriteSavesWhatWasSet) {
    const std::string before = "[General]\nPan=-1\nword=abc\n";
    writeSettingsFile(before);
    core::ConsoleCapture console;
    auto& defaults = core::UserDefaults::standard();
    {
        // Twelve bytes cannot hold the rewritten file, so both writes fail part-way.
        const FileSizeLimit limit(12);
        defaults.setFloat(1, "Pan");
        defaults.setFloat(0.5f, "Other");
    }
    EXPECT_EQ(defaults.floatForKey("Pan"), 1.0f);
    // The old file stays whole and no partial temporary file remains.
    EXPECT_EQ(readSettingsFile(), before);
    EXPECT_EQ(configFolderEntries(), std::vector<std::string>{"morvella.conf"});
    // Two failing writes give only one message.
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(mentions(console.lines()[0], settingsPath() + " ")) << console.lines()[0];
    // The first write stops short at the limit and sets no errno; the next one says why.
    EXPECT_THAT(console.lines()[0], testing::HasSubstr("(File too large)"));

    console.clear();
    // Once the limit is gone, the next write saves everything set so far, Pan=1 from the failed
    // writes included.
    defaults.setFloat(0.25f, "Other");
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(storedText("Pan"), "1");
    EXPECT_EQ(storedText("Other"), "0.25");
    EXPECT_EQ(storedText("word"), "abc");
}

} // namespace
