#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace audio {

// A growing WAV file of 32-bit float stereo. After every append the header's sizes match the
// data written, so another process may read the file at any moment and find a valid WAV (of the
// frames written so far). Used by one thread at a time.
class WavFile {
public:
    // Creates (or truncates) the file; the error text when it cannot.
    static std::optional<std::string> create(const std::string& path, int sampleRate,
                                             WavFile& file);
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False once a write has failed (the file stays valid up to the last whole append).
    bool append(const float* samples, std::size_t frames);

private:
    int descriptor = -1;
    std::uint64_t dataBytes = 0;
};

} // namespace audio
