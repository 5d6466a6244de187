#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sounds {

struct DecodedAudio {
    long sampleRate = 0;
    int channels = 0;
    long long reportedFrames = -1; // what the decoder says the length is (gapless)
    std::vector<float> samples;    // interleaved

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Decodes an MP3 with libmpg123's gapless decoding into floats, stopping after maxFrames when
// given (a window at the start is enough for the spectral checks). Throws std::runtime_error
// when the file cannot be opened or decoded.
DecodedAudio decodeMp3(const std::string& path, std::size_t maxFrames = 0);

} // namespace sounds
