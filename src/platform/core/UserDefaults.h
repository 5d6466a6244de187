#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// Small persistent settings: an INI file in $XDG_CONFIG_HOME/morvella/morvella.conf, "[General]"
// holding "key=value" lines. Main thread only.
//
// Read once, at first use. The lines that can be read give their values and the rest are skipped
// (one console line); a file over `maxFileBytes`, or not a regular file, is not opened at all. A
// file that was not wholly read is kept beside it (morvella.conf.unreadable, or .unreadable.2 and
// on when earlier copies exist) before it is first written over, with one console line naming the
// copy; if it cannot be kept, it is not written over.
//
// Every set writes the whole file through a new file renamed over the old one, so a failed write
// leaves the old file whole. The value still holds in memory for this run, the failure is said
// once on the console (until a write succeeds again), and the next set tries again.
class UserDefaults {
public:
    static constexpr std::uintmax_t maxFileBytes = 1024 * 1024;

    static UserDefaults& standard();

    bool hasObject(const std::string& key) const;
    // 0 when absent or not a number.
    float floatForKey(const std::string& key) const;
    // `key` is a plain name ("Pan"); "Section/name" goes under "[Section]".
    void setFloat(float value, const std::string& key);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    UserDefaults();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace core
