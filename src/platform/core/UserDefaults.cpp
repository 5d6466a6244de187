/*
 * Keeps the settings as a key-to-text map that is read from the settings file once, when the
 * shared instance is built, and written back whole after every setFloat. Impl::load fills values
 * and sets keepBeforeWriting when the file was refused or had lines skipped. Impl::save then first
 * keeps a copy of that unread file through keepUnreadFile, and writes only once the copy exists.
 * writeFailing links save and failed, so a run of failed writes prints one console line until a
 * write succeeds again.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Console.h"
#include "platform/core/StandardPaths.h"
#include "platform/core/Text.h"
#include "platform/core/detail/FileReplace.h"
#include "platform/core/detail/SettingsText.h"

#include <QString>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace core {
struct UserDefaults::Impl {
    std::string path = appConfigFolder() + "/morvella.conf";
    // Read once: this process is the file's only writer.
    SettingsValues values;
    // The file on disk holds something that was not read; its bytes are kept beside it before it
    // is first written over.
    bool keepBeforeWriting = false;
    // Set while writes fail, so that a run of failures is reported once.
    bool writeFailing = false;

    void load() {
        struct stat file {};
        // A missing file (ENOENT) is the normal first run: defaults are used silently, and
        // keepBeforeWriting stays false because there is nothing to keep.
        if (::stat(path.c_str(), &file) != 0) {
            if (errno != ENOENT)
                notRead("cannot be read (" + errnoText(errno) + ")");
            return;
        }
        if (!S_ISREG(file.st_mode))
            return notRead("is not a regular file");
        // The size is checked before any read, so an oversized file is never read. st_size is
        // signed, hence the cast.
        if (static_cast<std::uintmax_t>(file.st_size) > UserDefaults::maxFileBytes)
            return notRead("is " + std::to_string(file.st_size) + " bytes, over the " +
                           std::to_string(UserDefaults::maxFileBytes) + "-byte limit");
        std::string bytes;
        // readFileAtMost reads up to one byte past the limit, so a file that grew after the stat
        // above shows up in the size check that follows.
        if (const std::string error = readFileAtMost(path, UserDefaults::maxFileBytes, bytes);
            !error.empty())
            return notRead("cannot be read (" + error + ")");
        if (bytes.size() > UserDefaults::maxFileBytes)
            return notRead("grew over the " + std::to_string(UserDefaults::maxFileBytes) +
                           "-byte limit while it was read");
        // Skipped lines are absent from values, so the next write would drop them; that is why the
        // file is marked to be kept first.
        ParsedSettings parsed = parseSettings(bytes);
        values = std::move(parsed.values);
        if (parsed.skippedLines > 0) {
            keepBeforeWriting = true;
            printLine("Settings file " + path + ": " + std::to_string(parsed.skippedLines) +
                      " unreadable line(s) skipped, the first is line " +
                      std::to_string(parsed.firstSkippedLine));
        }
    }

    // Every refusal leaves values empty, so the first write would replace the whole file; the flag
    // makes save keep it beforehand.
    void notRead(const std::string& why) {
        keepBeforeWriting = true;
        printLine("Settings file " + path + " " + why + "; it is not read and defaults are used");
    }

    void save() {
        // If the copy cannot be made, nothing is written and the flag stays set, so the next save
        // tries the copy again.
        if (keepBeforeWriting && !keepUnreadFile())
            return;
        const std::string error = replaceFileContents(path, settingsText(values));
        if (error.empty()) {
            writeFailing = false;
            return;
        }
        failed("cannot be written (" + error + ")");
    }

    bool keepUnreadFile() {
        std::error_code error;
        // A file that no longer exists has nothing to keep, so writing may go ahead.
        if (!std::filesystem::exists(path, error)) {
            keepBeforeWriting = false;
            return true;
        }
        const KeptCopy kept = keepCopyBeside(path, ".unreadable");
        if (kept.path.empty()) {
            failed("is not written over: its unread contents cannot be kept beside it (" +
                   kept.error + ")");
            return false;
        }
        keepBeforeWriting = false;
        printLine("Settings file " + path + " was not fully read; its contents are kept as " +
                  kept.path);
        return true;
    }

    void failed(const std::string& what) {
        // Only the first failure of a run prints; save clears writeFailing on the next success.
        if (!writeFailing)
            printLine("Settings file " + path + " " + what +
                      "; changes hold until the app quits and the next change tries again");
        writeFailing = true;
    }
};

// The first call builds the instance and so reads the file; every later call returns that same
// object.
UserDefaults& UserDefaults::standard() {
    // Never destroyed, like the other shared instances.
    static UserDefaults* const defaults = new UserDefaults();
    return *defaults;
}

UserDefaults::UserDefaults() : impl(std::make_unique<Impl>()) {
    impl->load();
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::hasObject(const std::string& key) const {
    return impl->values.contains(key);
}

// A missing key gives 0, and so does text that does not parse or parses to infinity or NaN.
float UserDefaults::floatForKey(const std::string& key) const {
    const auto found = impl->values.find(key);
    if (found == impl->values.end())
        return 0;
    bool isNumber = false;
    const float value = QString::fromStdString(found->second).toFloat(&isNumber);
    return isNumber && std::isfinite(value) ? value : 0;
}

void UserDefaults::setFloat(float value, const std::string& key) {
    // The shortest text that reads back as the same float: "0.07", not 0.07000000029802322.
    impl->values[key] = shortestDecimal(value);
    // Each set writes the whole file at once; there is no batching of several sets into one write.
    impl->save();
}

} // namespace core
