#pragma once

#include <memory>
#include <string>

namespace core {

// Small persistent settings: an INI file in $XDG_CONFIG_HOME/morvella/morvella.conf.
// A file that cannot be read or parsed gives one warning line on stderr and reads as empty; it is
// left untouched until a value is set. Main thread only.
class UserDefaults {
public:
    static UserDefaults& standard();

    bool hasObject(const std::string& key) const;
    // 0 when absent or not a number.
    float floatForKey(const std::string& key) const;
    // Written to the file before returning.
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
