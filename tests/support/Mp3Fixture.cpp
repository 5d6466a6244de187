/*
 * Writes test MP3s of a pure sine with LAME and sets up a resource folder whose audio a test
 * supplies itself. writeSineMp3 configures the encoder, feeds it the sine in chunks of 4096
 * frames, flushes it and then writes the tag. makeResourceFolderWithOwnAudio lays its folder out
 * under the run's temporary root.
 */
#include "support/Mp3Fixture.h"

#include "support/TestEnvironment.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <lame/lame.h>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace testing_support {

void writeSineMp3(const std::string& path, double seconds, double frequencyHz, int sampleRate,
                  float amplitude) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    // Every setting must come before lame_init_params, and lame_init_params must come before any
    // encoding.
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params failed");

    FILE* file = std::fopen(path.c_str(), "w+b");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    // Rounded to whole frames. For example, 1.5 s at 48000 Hz is 72000 frames: 17 full chunks and
    // a last one of 2368.
    const auto totalFrames = static_cast<long>(std::llround(seconds * sampleRate));
    constexpr int chunkFrames = 4096;
    std::vector<float> samples(2 * chunkFrames);
    // 1.25 times the frames plus 7200 bytes is the worst-case output size for one LAME encode
    // call.
    std::vector<unsigned char> encoded(static_cast<std::size_t>(1.25 * chunkFrames + 7200));
    for (long start = 0; start < totalFrames; start += chunkFrames) {
        const int frames = static_cast<int>(std::min<long>(chunkFrames, totalFrames - start));
        for (int i = 0; i < frames; ++i) {
            // Time comes from the absolute frame index, so the sine continues across chunk
            // boundaries without a jump.
            const double t = static_cast<double>(start + i) / sampleRate;
            const auto value = static_cast<float>(
                amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * t));
            samples[2 * static_cast<std::size_t>(i)] = value;
            samples[2 * static_cast<std::size_t>(i) + 1] = value;
        }
        const int bytes = lame_encode_buffer_interleaved_ieee_float(
            lame, samples.data(), frames, encoded.data(), static_cast<int>(encoded.size()));
        std::fwrite(encoded.data(), 1, static_cast<std::size_t>(bytes), file);
    }
    // The flush emits the audio the encoder still holds back. Without it the file would end early.
    const int bytes = lame_encode_flush(lame, encoded.data(), static_cast<int>(encoded.size()));
    std::fwrite(encoded.data(), 1, static_cast<std::size_t>(bytes), file);
    // Rewrites the tag at the start of the file with the final length, which is why the file is
    // opened for reading as well as writing. It must come after the flush and before fclose.
    lame_mp3_tags_fid(lame, file);
    std::fclose(file);
    lame_close(lame);
}

// Repeated calls return the same folder. The exists check stops create_directory_symlink from
// throwing on a second call, and files a test left in audio stay there.
std::string makeResourceFolderWithOwnAudio() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(temporaryRoot()) / "resources";
    fs::create_directories(folder / "audio");
    for (const char* shared : {"images", "fonts"}) {
        if (!fs::exists(folder / shared)) {
            fs::create_directory_symlink(fs::path(resourceRoot()) / shared, folder / shared);
        }
    }
    return folder.string();
}

}  // namespace testing_support
