/*
 * Reads what the app under test shows and plays, for end-to-end checks. An Xvfb framebuffer file
 * in XWD form becomes a QImage, and a 32-bit float WAV file becomes interleaved stereo samples.
 * The app's recording at 48 kHz grows while it runs, so its length and its last seconds are worked
 * out from the file size alone. A resource MP3 can be decoded and resampled the way the mixer
 * does, to compare with what was recorded. Small helpers compare colours, sample a key tile's
 * picture and find where sound starts.
 */
#include "e2e/Recordings.h"

#include "e2e/Processes.h"
#include "platform/audio/detail/Mp3Decoder.h"
#include "platform/audio/detail/Resampler.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e {
namespace {

constexpr std::uint32_t xwdVersion = 7;

} // namespace

QImage readFramebuffer(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path);
    const QByteArray bytes = file.readAll();
    // The 25 header numbers take 4 bytes each, so a file under 100 bytes cannot hold the header.
    if (bytes.size() < 100)
        throw std::runtime_error("short framebuffer file");
    // The header is 25 numbers in the byte order of the server's machine.
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    // The second header number is the format version, so reading it big-endian tells which byte
    // order the whole header uses.
    const bool bigEndian = qFromBigEndian<std::uint32_t>(header + 4) == xwdVersion;
    auto field = [&](int index) {
        const uchar* at = header + 4 * index;
        return bigEndian ? qFromBigEndian<std::uint32_t>(at) : qFromLittleEndian<std::uint32_t>(at);
    };
    const std::uint32_t headerSize = field(0);
    const auto width = static_cast<int>(field(4));
    const auto height = static_cast<int>(field(5));
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t colours = field(19);
    if (bitsPerPixel != 32)
        throw std::runtime_error("framebuffer is not 32 bits a pixel");
    // The pixels follow the header and the colour table, whose entries take 12 bytes each.
    const qsizetype pixels = headerSize + 12 * colours;
    if (bytes.size() < pixels + static_cast<qsizetype>(bytesPerLine) * height) {
        throw std::runtime_error("truncated framebuffer file");
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Each row copies only width times 4 bytes, because a line of bytesPerLine may carry
        // padding past the visible pixels.
        std::memcpy(image.scanLine(y),
                    bytes.constData() + pixels + static_cast<qsizetype>(bytesPerLine) * y,
                    static_cast<std::size_t>(width) * 4);
    }
    return image;
}

Recording readFloatWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives an empty buffer, which the RIFF check below rejects.
    std::vector<char> bytes(file ? static_cast<std::size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes actually read, so a file that shrank after tellg is not padded with
    // zeros.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        throw std::runtime_error("not a WAV file: " + path);
    }
    Recording recording;
    std::size_t at = 12;
    // Walks the chunks after the 12-byte RIFF header, each an id and a 4-byte size. With no data
    // chunk, the samples stay empty.
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const char* body = bytes.data() + at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            std::int32_t rate = 0;
            // The sample rate sits 4 bytes into the fmt chunk's body, after the format tag and
            // channel count.
            std::memcpy(&rate, body + 4, 4);
            recording.sampleRate = rate;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The data chunk's size may promise more than the file holds while the app is still
            // writing, so only the bytes present are used, in whole floats.
            const std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
            recording.samples.resize(available / sizeof(float));
            std::memcpy(recording.samples.data(), body, recording.samples.size() * sizeof(float));
            break;
        }
        // Chunks of odd size carry one pad byte.
        at += 8 + size + (size & 1);
    }
    return recording;
}

std::vector<float> decodeForMixer(const std::string& mp3Path, int sampleRate) {
    auto opened = audio::Mp3Decoder::open(mp3Path);
    if (!opened.decoder)
        throw std::runtime_error(opened.error);
    audio::Mp3Decoder& decoder = *opened.decoder;
    // Two floats per stereo frame, with slack for a length estimate that falls short.
    std::vector<float> decoded(static_cast<std::size_t>(decoder.lengthFrames()) * 2 + 8192);
    std::size_t frames = 0;
    while (std::size_t read = decoder.read(decoded.data() + 2 * frames, 4096)) {
        frames += read;
        // Keeps room for one more read of 4096 frames at the end of the buffer.
        if (2 * (frames + 4096) > decoded.size())
            decoded.resize(2 * (frames + 4096));
    }
    decoded.resize(2 * frames);
    if (decoder.sampleRate() == sampleRate)
        return decoded;

    constexpr std::size_t chunk = 4096;
    audio::Resampler resampler(decoder.sampleRate(), sampleRate, chunk);
    std::vector<float> resampled(
        2 * static_cast<std::size_t>(audio::Resampler::outputFramesFor(
                static_cast<std::int64_t>(frames), decoder.sampleRate(), sampleRate)));
    std::size_t pushed = 0;
    std::size_t pulled = 0;
    bool finished = false;
    // Pushes input as the resampler has room, in chunks of at most 4096 frames. Once all frames
    // are in, finishInput is called once so the tail can drain. Pulling stops when the output is
    // full, or when nothing more comes and nothing is left to push.
    while (pulled * 2 < resampled.size()) {
        const std::size_t room = std::min(resampler.inputRoom(), frames - pushed);
        if (room > 0)
            pushed += resampler.push(decoded.data() + 2 * pushed, std::min(room, chunk));
        if (pushed == frames && !finished) {
            resampler.finishInput();
            finished = true;
        }
        const std::size_t got =
            resampler.pull(resampled.data() + 2 * pulled, resampled.size() / 2 - pulled);
        pulled += got;
        if (got == 0 && room == 0 && pushed == frames)
            break;
    }
    resampled.resize(2 * pulled);
    return resampled;
}

double recordedSeconds(const std::string& wavPath) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(wavPath, error);
    // 48000 frames of two 4-byte floats make 384000 bytes a second, after a 44-byte header. A file
    // of 384044 bytes is 1 second; a missing file is 0.
    constexpr double headerBytes = 44, bytesPerSecond = 48000 * 2 * 4;
    return error ? 0 : (static_cast<double>(bytes) - headerBytes) / bytesPerSecond;
}

bool waitUntilRecorded(const std::string& wavPath, double seconds) {
    return eventually([&] { return recordedSeconds(wavPath) >= seconds; });
}

std::vector<float> lastRecorded(const std::string& wavPath, double seconds) {
    constexpr std::uintmax_t headerBytes = 44, frameBytes = 2 * sizeof(float);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(wavPath, error);
    if (error || bytes < headerBytes)
        return {};
    // Only whole frames count. Asking for 0.5 seconds wants 24000 frames, which is 48000 floats
    // starting 24000 frames before the end.
    const std::uintmax_t frames = (bytes - headerBytes) / frameBytes;
    const std::uintmax_t wanted =
        std::min<std::uintmax_t>(frames, static_cast<std::uintmax_t>(seconds * 48000));
    std::ifstream file(wavPath, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(headerBytes + (frames - wanted) * frameBytes));
    std::vector<float> samples(wanted * 2);
    file.read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
    // A short read trims the result to the floats that arrived.
    samples.resize(static_cast<std::size_t>(file.gcount()) / sizeof(float));
    return samples;
}

double colourDistance(QColor a, QColor b) {
    return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) +
           std::abs(a.blueF() - b.blueF());
}

QColor tileColour(const std::string& imageName) {
    const QImage tile(QString::fromStdString(std::string(MORVELLA_TEST_RESOURCES) + "/images/" +
                                             imageName + ".png"));
    return tile.pixelColor(tile.width() / 4, tile.height() / 4);
}

std::size_t firstAudibleFrame(const Recording& recording) {
    std::size_t frame = 0;
    // Only the left sample of each frame is tested.
    while (2 * frame < recording.samples.size() && std::abs(recording.samples[2 * frame]) < 1e-4F)
        ++frame;
    return frame;
}

} // namespace e2e
