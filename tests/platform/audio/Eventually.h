#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace audio_tests {

// Waits for a condition that another thread brings about, looking every millisecond. False after
// 20 s: the bound only ends a test that would otherwise hang, it is no measure of speed.
inline bool eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace audio_tests
