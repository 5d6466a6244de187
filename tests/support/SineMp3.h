#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

struct Sine {
    std::int64_t frames;
    int sampleRate = 48000;
    double frequencyHz = 440.0;
    float amplitude = 0.5F;
};

// Writes a stereo MP3 of the sine (the same in both channels) with the encoder's gapless tag, so
// a decoder that honours the tag returns exactly `frames` frames.
void writeSineMp3(const std::string& path, const Sine& sine);

} // namespace testing_support
