#include "platform/audio/detail/Mp3Decoder.h"

#include <mpg123.h>
#include <mutex>

namespace audio {

namespace {

void initialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

std::string describe(mpg123_handle* handle, int code) {
    // The library's own text for this ("I am done with this track") says nothing to a user.
    if (code == MPG123_DONE) {
        return "no MP3 frame before the end of the file";
    }
    if (code == MPG123_ERR && handle != nullptr) {
        return mpg123_strerror(handle);
    }
    return mpg123_plain_strerror(code);
}

} // namespace

Mp3Decoder::OpenResult Mp3Decoder::open(const std::string& path) {
    initialiseLibraryOnce();
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (handle == nullptr) {
        return {nullptr, "cannot make a decoder: " + describe(nullptr, code)};
    }
    auto fail = [&](const std::string& what, int failure) {
        std::string text = path + ": " + what + ": " + describe(handle, failure);
        mpg123_delete(handle);
        return OpenResult{nullptr, text};
    };
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Every rate the library knows, always as float stereo (mono is spread to both channels).
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t index = 0; index < rateCount; ++index) {
        mpg123_format(handle, rates[index], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if ((code = mpg123_open(handle, path.c_str())) != MPG123_OK) {
        return fail("cannot open", code);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if ((code = mpg123_getformat(handle, &rate, &channels, &encoding)) != MPG123_OK) {
        return fail("not an MP3 file", code);
    }
    // A LAME tag states the exact length. Without one, the scan walks every frame header to
    // count them (a pass over the whole file, so it is skipped when the tag has told).
    long encoderPadding = -1;
    double unused = 0.0;
    mpg123_getstate(handle, MPG123_ENC_PADDING, &encoderPadding, &unused);
    if (encoderPadding < 0 && (code = mpg123_scan(handle)) != MPG123_OK) {
        return fail("cannot scan", code);
    }
    const off_t length = mpg123_length(handle);
    if (length <= 0) {
        return fail("no audio", length < 0 ? static_cast<int>(length) : MPG123_ERR);
    }
    return {std::unique_ptr<Mp3Decoder>(new Mp3Decoder(handle, static_cast<int>(rate), length)),
            {}};
}

Mp3Decoder::Mp3Decoder(mpg123_handle* handleValue, int rateValue, std::int64_t lengthValue)
    : handle(handleValue), rate(rateValue), length(lengthValue) {
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_close(handle);
    mpg123_delete(handle);
}

std::size_t Mp3Decoder::read(float* destination, std::size_t maximumFrames) {
    constexpr std::size_t bytesPerFrame = 2 * sizeof(float);
    auto* bytes = reinterpret_cast<unsigned char*>(destination);
    std::size_t total = 0;
    while (!ended && total < maximumFrames * bytesPerFrame) {
        std::size_t done = 0;
        const int code =
            mpg123_read(handle, bytes + total, maximumFrames * bytesPerFrame - total, &done);
        total += done;
        if (code == MPG123_NEW_FORMAT || (code == MPG123_OK && done > 0)) {
            continue;
        }
        if (code != MPG123_OK) {
            ended = true; // MPG123_DONE, or an error that ends the stream here
        }
        if (done == 0) {
            break;
        }
    }
    return total / bytesPerFrame;
}

} // namespace audio
