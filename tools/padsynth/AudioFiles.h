#pragma once

#include <string>
#include <vector>

namespace padsynth {

// Variable bit rate, never below 128 kbit/s: the steady stretches of a pad need few bits and
// the busy ones get more. The psychoacoustic model still steers the bit rate at algorithm
// quality 7, which encodes in a third of the time of constant 128 kbit/s at LAME's default.
struct Mp3Settings {
    int vbrQuality = 4; // LAME's V0 (best) to V9
    int minimumKbps = 128;
    int algorithmQuality = 7; // LAME's 0 (best, slowest) to 9
};

// Encodes interleaved stereo floats (+-1.0) with the gapless (LAME/Info) tag, written to a
// temporary name and renamed, so an interrupted build never leaves a half file that looks done.
// Throws std::runtime_error on failure.
void writeMp3(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
              const Mp3Settings& settings);

// 32-bit float WAV, for listening to and inspecting a render.
void writeWav(const std::string& path, const std::vector<float>& interleaved, int sampleRate);

} // namespace padsynth
