#pragma once

// Shared by the screen benchmarks: medians, temporary XDG folders, and the processes a
// whole-program measurement needs (an X server and a session bus of their own).

#include "e2e/Processes.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// A fresh folder with data, config, cache and runtime folders for the XDG variables.
struct XdgFolders {
    XdgFolders();
    ~XdgFolders();
    e2e::EnvironmentChanges environment() const;
    void applyToThisProcess() const;
    std::filesystem::path root;
};

// A session bus of its own, so the app's media service starts as on a desktop and no bus is
// ever launched behind the benchmark's back.
class SessionBus {
public:
    SessionBus();
    const std::string& address() const { return busAddress; }

private:
    std::optional<e2e::ChildProcess> daemon;
    std::string busAddress;
};

} // namespace bench
