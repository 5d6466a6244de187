#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace audio {

// One MP3 file decoded by libmpg123 to interleaved float stereo at the file's own rate, with the
// encoder delay and padding removed (gapless), so the sample count is exact.
//
// A handle may move between threads (opened on the main thread, read on the decoder thread) but
// is used by one thread at a time.
class Mp3Decoder {
public:
    struct OpenResult {
        std::unique_ptr<Mp3Decoder> decoder;
        std::string error;
    };
    static OpenResult open(const std::string& path);

    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int sampleRate() const { return rate; }
    std::int64_t lengthFrames() const { return length; }

    // Decodes up to `maximumFrames` frames into `destination`; returns the frames written, 0 at
    // the end of the file (or on a decoding error past the start, which ends the file there).
    std::size_t read(float* destination, std::size_t maximumFrames);

private:
    Mp3Decoder(mpg123_handle_struct* handle, int rate, std::int64_t length);
    mpg123_handle_struct* handle;
    int rate;
    std::int64_t length;
    bool ended = false;
};

} // namespace audio
