#pragma once

#include <cstdint>

namespace imagegen {

// A seeded generator of our own (SplitMix64), so that every build draws the same pictures: the
// standard distributions may differ between library versions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [low, high).
    double between(double low, double high) {
        const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
        return low + unit * (high - low);
    }

    bool chance(double probability) { return between(0.0, 1.0) < probability; }

private:
    std::uint64_t state;
};

} // namespace imagegen
