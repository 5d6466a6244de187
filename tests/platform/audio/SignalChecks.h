#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace audio_testing {

// One channel of interleaved stereo, frames [first, last).
inline std::vector<float> channel(const std::vector<float>& stereo, int which, std::size_t first,
                                  std::size_t last) {
    std::vector<float> samples;
    for (std::size_t frame = first; frame < last && frame * 2 + 1 < stereo.size(); ++frame) {
        samples.push_back(stereo[frame * 2 + static_cast<std::size_t>(which)]);
    }
    return samples;
}

// Amplitude of the sine at `frequencyHz` in `samples` (Goertzel over a whole number of periods
// is not required: a window of several thousand samples keeps the leakage small).
inline double toneAmplitude(std::span<const float> samples, double frequencyHz,
                            int sampleRate = 48000) {
    const double omega = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    double real = 0.0;
    double imaginary = 0.0;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // A Hann window keeps a strong tone from leaking into the bins of a weak one.
        const double window =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(index) /
                                 static_cast<double>(samples.size()));
        const double phase = omega * static_cast<double>(index);
        real += samples[index] * window * std::cos(phase);
        imaginary += samples[index] * window * std::sin(phase);
    }
    return 4.0 * std::hypot(real, imaginary) / static_cast<double>(samples.size());
}

inline double peak(std::span<const float> samples) {
    double largest = 0.0;
    for (float sample : samples) {
        largest = std::max(largest, static_cast<double>(std::abs(sample)));
    }
    return largest;
}

inline bool allZero(std::span<const float> samples) {
    for (float sample : samples) {
        if (sample != 0.0F) {
            return false;
        }
    }
    return true;
}

} // namespace audio_testing
