/*
 * Writes stereo 32-bit float samples to a WAV file. create() opens or truncates the path and
 * writes a 44-byte header whose size fields are zero. Each append() writes its samples right after
 * the data already written, then rewrites the RIFF and data size fields. Every write goes through
 * pwrite at an explicit offset, so no file position is kept between calls. A failed sample write
 * closes the descriptor, and every later append() returns false.
 */
#include "platform/audio/detail/WavFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace audio {

namespace {

// The RIFF header, a 16-byte fmt chunk and the data chunk header; samples start at this offset.
constexpr std::size_t headerBytes = 44;

// Little-endian, as WAV requires, whatever the host byte order; only the low 16 bits of value are
// written.
void putU16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

void putU32(unsigned char* at, std::uint32_t value) {
    putU16(at, value & 0xffff);
    putU16(at + 2, value >> 16);
}

// Loops because pwrite may write fewer bytes than asked. EINTR retries, and a zero-byte write
// counts as failure so the loop cannot spin. On failure errno describes the error.
bool writeAll(int descriptor, const void* data, std::size_t bytes, off_t offset) {
    const auto* from = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t written = pwrite(descriptor, from, bytes, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        from += written;
        bytes -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

} // namespace

std::optional<std::string> WavFile::create(const std::string& path, int sampleRate, WavFile& file) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    constexpr std::uint32_t channels = 2;
    constexpr std::uint32_t bytesPerSample = 4;
    std::array<unsigned char, headerBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    // The RIFF size leaves out "RIFF" and this field itself: 36 while there is no data yet.
    putU32(&header[4], headerBytes - 8);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    putU32(&header[16], 16);
    putU16(&header[20], 3); // IEEE float
    putU16(&header[22], channels);
    putU32(&header[24], static_cast<std::uint32_t>(sampleRate));
    // Byte rate, e.g. 48000 Hz * 2 channels * 4 bytes = 384000.
    putU32(&header[28], static_cast<std::uint32_t>(sampleRate) * channels * bytesPerSample);
    putU16(&header[32], channels * bytesPerSample);
    putU16(&header[34], bytesPerSample * 8);
    std::memcpy(&header[36], "data", 4);
    putU32(&header[40], 0);
    if (!writeAll(descriptor, header.data(), header.size(), 0)) {
        // The message is built before close(), which may change errno.
        const std::string error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(descriptor);
        return error;
    }
    file.descriptor = descriptor;
    file.dataBytes = 0;
    return std::nullopt;
}

WavFile::~WavFile() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

bool WavFile::append(const float* samples, std::size_t frames) {
    if (descriptor < 0) {
        return false;
    }
    const std::size_t bytes = frames * 2 * sizeof(float);
    // Sizes past 4 GiB cannot be stated in a WAV header: stop there (over 5 hours of sound).
    if (dataBytes + bytes + headerBytes > 0xffffffffULL ||
        !writeAll(descriptor, samples, bytes, static_cast<off_t>(headerBytes + dataBytes))) {
        ::close(descriptor);
        descriptor = -1;
        return false;
    }
    dataBytes += bytes;
    // The sizes follow the data, so a reader never finds a header promising frames not written.
    std::array<unsigned char, 4> size{};
    // e.g. after 480 frames dataBytes is 3840, so the RIFF size is 36 + 3840 = 3876.
    putU32(size.data(), static_cast<std::uint32_t>(headerBytes - 8 + dataBytes));
    bool ok = writeAll(descriptor, size.data(), size.size(), 4);
    putU32(size.data(), static_cast<std::uint32_t>(dataBytes));
    // A failed size update returns false but leaves the descriptor open, unlike a failed sample
    // write.
    ok = ok && writeAll(descriptor, size.data(), size.size(), 40);
    return ok;
}

} // namespace audio
