/*
 * Decodes an MP3 file into interleaved 32-bit floats with libmpg123. The handle is owned by a
 * unique_ptr with HandleCloser, so every fail() throw also closes and deletes it. Output is
 * limited to float samples at 44.1 or 48 kHz, mono or stereo. Chunks of 16384 floats are read
 * until the decoder is done or maxFrames is reached.
 */
#include "Mp3Decoding.h"

#include <memory>
#include <mpg123.h>
#include <stdexcept>

namespace sounds {
namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

} // namespace

DecodedAudio decodeMp3(const std::string& path, std::size_t maxFrames) {
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &error));
    if (!handle) {
        fail(path, mpg123_plain_strerror(error));
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears every accepted output format, so the loop below leaves only float output at the two
    // rates.
    mpg123_format_none(handle.get());
    for (const long rate : {44100L, 48000L}) {
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        fail(path, mpg123_strerror(handle.get()));
    }
    DecodedAudio audio;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &audio.sampleRate, &audio.channels, &encoding) !=
        MPG123_OK) {
        fail(path, mpg123_strerror(handle.get()));
    }
    // A full scan gives an exact length. With maxFrames set the scan is skipped, and
    // reportedFrames may then be an estimate.
    if (maxFrames == 0) {
        mpg123_scan(handle.get());
    }
    audio.reportedFrames = mpg123_length(handle.get());

    const auto channels = static_cast<std::size_t>(audio.channels);
    // Counted in samples across channels, so 48000 frames of stereo is 96000.
    const std::size_t wanted = maxFrames > 0 ? maxFrames * channels : 0;
    if (audio.reportedFrames > 0) {
        audio.samples.reserve(static_cast<std::size_t>(audio.reportedFrames) * channels);
    }
    std::vector<float> chunk(16384);
    for (;;) {
        std::size_t bytes = 0;
        const int result =
            mpg123_read(handle.get(), chunk.data(), chunk.size() * sizeof(float), &bytes);
        // The bytes of every read are kept before the result is checked, so the last data returned
        // with MPG123_DONE is not lost.
        audio.samples.insert(audio.samples.end(), chunk.begin(),
                             chunk.begin() + static_cast<std::ptrdiff_t>(bytes / sizeof(float)));
        if (wanted > 0 && audio.samples.size() >= wanted) {
            audio.samples.resize(wanted);
            break;
        }
        if (result == MPG123_DONE) {
            break;
        }
        // MPG123_NEW_FORMAT is not treated as an error, so decoding continues.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            fail(path, mpg123_strerror(handle.get()));
        }
    }
    return audio;
}

} // namespace sounds
