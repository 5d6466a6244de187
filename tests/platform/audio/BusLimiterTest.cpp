#include "platform/audio/detail/BusLimiter.h"

#include "SignalChecks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

using audio::BusLimiter;
using namespace audio_testing;

namespace {

constexpr int rate = 48000;

// Interleaved stereo sine, the right channel a quarter period behind the left.
std::vector<float> stereoSine(double amplitude, double seconds) {
    std::vector<float> samples;
    for (int frame = 0; frame < static_cast<int>(seconds * rate); ++frame) {
        const double phase = 2 * std::numbers::pi * 220.0 * frame / rate;
        samples.push_back(static_cast<float>(amplitude * std::sin(phase)));
        samples.push_back(static_cast<float>(amplitude * std::cos(phase)));
    }
    return samples;
}

TEST(BusLimiter, LeavesAMixBelowTheCeilingUntouched) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> below(-0.89F, 0.89F);
    std::vector<float> mix(2 * rate);
    for (float& sample : mix)
        sample = below(random);
    mix[1000] = BusLimiter::ceiling;
    std::vector<float> limited = mix;
    BusLimiter limiter(rate);
    limiter.process(limited.data(), limited.size() / 2);
    EXPECT_EQ(limited, mix);
    EXPECT_EQ(limiter.gain(), 1.0F);
}

// An overload 10.5 dB over the ceiling: held at the ceiling without being crushed below it, then
// the gain comes back at 6 dB per second and the mix passes untouched again.
TEST(BusLimiter, HoldsTheCeilingThenRecovers) {
    std::vector<float> mix = stereoSine(3.0, 1.0);
    const std::vector<float> after = stereoSine(0.5, 3.0);
    mix.insert(mix.end(), after.begin(), after.end());
    std::vector<float> limited = mix;
    BusLimiter limiter(rate);
    // In buffers of an odd size, as an output may ask for: the state carries across calls.
    for (std::size_t frame = 0; frame < limited.size() / 2; frame += 333)
        limiter.process(limited.data() + 2 * frame,
                        std::min<std::size_t>(333, limited.size() / 2 - frame));

    EXPECT_LE(peak(limited), std::pow(10.0, -1.0 / 20)); // -1 dBFS
    const auto loud = channel(limited, 0, rate / 2, rate);
    EXPECT_GT(peak(loud), 0.95 * BusLimiter::ceiling);
    // Recovering 10.5 dB takes 1.76 s: from 3 s on, the output is the input.
    const long recovered = 2L * 3 * rate;
    EXPECT_TRUE(std::equal(limited.begin() + recovered, limited.end(), mix.begin() + recovered));
    EXPECT_EQ(limiter.gain(), 1.0F);
}

} // namespace
