/*
 * Encodes a Sine with LAME into a 320 kbps stereo MP3, feeding it in chunks of 4096 frames. It
 * then flushes the encoder and writes the tag, so a decoder that honours the tag returns exactly
 * sine.frames frames.
 */
#include "support/SineMp3.h"

#include <cmath>
#include <cstdio>
#include <lame/lame.h>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace testing_support {

void writeSineMp3(const std::string& path, const Sine& sine) {
    lame_global_flags* flags = lame_init();
    lame_set_in_samplerate(flags, sine.sampleRate);
    lame_set_out_samplerate(flags, sine.sampleRate);
    lame_set_num_channels(flags, 2);
    lame_set_mode(flags, STEREO);
    lame_set_brate(flags, 320);
    lame_set_quality(flags, 2);
    lame_set_bWriteVbrTag(flags, 1);
    if (lame_init_params(flags) < 0) {
        throw std::runtime_error("lame_init_params failed");
    }
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    constexpr int chunk = 4096;
    std::vector<float> samples(chunk * 2);
    // 4096 × 5 / 4 + 7200 = 12320 bytes, the worst-case output of one encode call.
    std::vector<unsigned char> encoded(chunk * 5 / 4 + 7200);
    // The last chunk takes what is left. For example, 10000 frames give chunks of 4096, 4096 and
    // 1808.
    for (std::int64_t start = 0; start < sine.frames; start += chunk) {
        const int count = static_cast<int>(std::min<std::int64_t>(chunk, sine.frames - start));
        for (int index = 0; index < count; ++index) {
            // Time comes from the absolute frame index, so there is no jump in phase between
            // chunks.
            const double t = static_cast<double>(start + index) / sine.sampleRate;
            const auto value = static_cast<float>(
                sine.amplitude * std::sin(2.0 * std::numbers::pi * sine.frequencyHz * t));
            samples[static_cast<std::size_t>(index) * 2] = value;
            samples[static_cast<std::size_t>(index) * 2 + 1] = value;
        }
        const int bytes = lame_encode_buffer_interleaved_ieee_float(
            flags, samples.data(), count, encoded.data(), static_cast<int>(encoded.size()));
        // A negative return is an encoder error. Clamping it to zero writes nothing rather than
        // casting a negative count to a huge size.
        std::fwrite(encoded.data(), 1, static_cast<std::size_t>(std::max(bytes, 0)), file);
    }
    const int bytes = lame_encode_flush(flags, encoded.data(), static_cast<int>(encoded.size()));
    std::fwrite(encoded.data(), 1, static_cast<std::size_t>(std::max(bytes, 0)), file);
    // Must come after the flush. It rewrites the tag at the start of the file, so the file was
    // opened for reading and writing.
    lame_mp3_tags_fid(flags, file);
    std::fclose(file);
    lame_close(flags);
}

} // namespace testing_support
