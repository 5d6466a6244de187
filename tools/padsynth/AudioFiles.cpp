/*
 * Writes rendered interleaved stereo floats to disk, either as a LAME-encoded variable-bit-rate
 * MP3 or as a 32-bit float WAV. Both open through openForWriting and send every byte through
 * writeAll, so a failed open or short write becomes a std::runtime_error naming the path. The MP3
 * is encoded chunk by chunk into one scratch buffer, flushed, tagged and then renamed from its
 * .part name. File and encoder handles close through unique_ptr deleters on every return or throw.
 */
#include "AudioFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <lame/lame.h>
#include <memory>
#include <stdexcept>

namespace padsynth {
namespace {

// Lets a unique_ptr own a FILE and close it when it leaves scope, also while an exception unwinds;
// the result of fclose is ignored.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

void writeAll(std::FILE* file, const void* data, std::size_t bytes, const std::string& path) {
    // Zero-byte writes are skipped, so an empty flush never counts as a failure.
    if (bytes > 0 && std::fwrite(data, 1, bytes, file) != bytes) {
        throw std::runtime_error("cannot write " + path);
    }
}

File openForWriting(const std::string& path) {
    // "w+b": LAME reads its first frame back to fill in the gapless tag.
    File file(std::fopen(path.c_str(), "w+b"));
    if (!file) {
        throw std::runtime_error("cannot create " + path);
    }
    return file;
}

} // namespace

void writeMp3(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
              const Mp3Settings& settings) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) {
        throw std::runtime_error("lame_init failed");
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_mtrh);
    lame_set_VBR_q(lame.get(), settings.vbrQuality);
    lame_set_VBR_min_bitrate_kbps(lame.get(), settings.minimumKbps);
    // Holds the minimum bit rate for every frame, silent stretches included, rather than only as a
    // target.
    lame_set_VBR_hard_min(lame.get(), 1);
    lame_set_quality(lame.get(), settings.algorithmQuality);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) {
        throw std::runtime_error("lame_init_params failed");
    }

    const std::string temporary = path + ".part";
    {
        File file = openForWriting(temporary);
        constexpr int kChunkFrames = 8192;
        // LAME's worst case for one call is 1.25 times the frames plus 7200 bytes: 8192 * 5 / 4 +
        // 7200 = 17440 bytes, which also covers the flush.
        std::vector<unsigned char> encoded(kChunkFrames * 5 / 4 + 7200);
        // Two floats per frame; the min below trims the last chunk, so 20000 frames go in as 8192,
        // 8192 and 3616.
        const auto frames = static_cast<int>(interleaved.size() / 2);
        for (int start = 0; start < frames; start += kChunkFrames) {
            const int count = std::min(kChunkFrames, frames - start);
            const int bytes = lame_encode_buffer_interleaved_ieee_float(
                lame.get(), interleaved.data() + 2 * static_cast<std::size_t>(start), count,
                encoded.data(), static_cast<int>(encoded.size()));
            if (bytes < 0) {
                throw std::runtime_error("encoding failed for " + path);
            }
            writeAll(file.get(), encoded.data(), static_cast<std::size_t>(bytes), path);
        }
        const int bytes =
            lame_encode_flush(lame.get(), encoded.data(), static_cast<int>(encoded.size()));
        if (bytes < 0) {
            throw std::runtime_error("encoding failed for " + path);
        }
        writeAll(file.get(), encoded.data(), static_cast<std::size_t>(bytes), path);
        // Without this tag a decoder cannot know the encoder's delay and padding, and the file
        // would play 2,688 frames longer than it was made.
        lame_mp3_tags_fid(lame.get(), file.get());
        // Flushing here turns a late write error into an exception, since the closing deleter
        // reports nothing.
        if (std::fflush(file.get()) != 0) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    // The block above has closed the file by now, so the final name only ever appears on a
    // complete file.
    std::filesystem::rename(temporary, path);
}

void writeWav(const std::string& path, const std::vector<float>& interleaved, int sampleRate) {
    File file = openForWriting(path);
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * sizeof(float));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // riffBytes counts what follows its own field: 4 for "WAVE", 8 + 16 for the fmt chunk and 8
    // for the data header, hence 36. byteRate is two channels of four bytes per frame.
    const std::uint32_t riffBytes = 36 + dataBytes, formatBytes = 16, byteRate = rate * 8;
    // Format tag 3 marks IEEE float samples in a WAV.
    const std::uint16_t floatFormat = 3, channels = 2, blockAlign = 8, bits = 32;
    // Little-endian host assumed, as on every machine this tool runs on.
    writeAll(file.get(), "RIFF", 4, path);
    writeAll(file.get(), &riffBytes, 4, path);
    writeAll(file.get(), "WAVEfmt ", 8, path);
    writeAll(file.get(), &formatBytes, 4, path);
    writeAll(file.get(), &floatFormat, 2, path);
    writeAll(file.get(), &channels, 2, path);
    writeAll(file.get(), &rate, 4, path);
    writeAll(file.get(), &byteRate, 4, path);
    writeAll(file.get(), &blockAlign, 2, path);
    writeAll(file.get(), &bits, 2, path);
    writeAll(file.get(), "data", 4, path);
    writeAll(file.get(), &dataBytes, 4, path);
    writeAll(file.get(), interleaved.data(), dataBytes, path);
}

} // namespace padsynth
