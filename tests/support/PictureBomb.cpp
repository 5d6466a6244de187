/*
 * Builds a PNG byte by byte: the signature, an IHDR chunk with the promised size, and a single
 * IDAT chunk of zlib-compressed zero rows. Every chunk goes through appendChunk, which frames it
 * with its length and CRC.
 */
#include "support/PictureBomb.h"

#include <QByteArray>
#include <string_view>

namespace testing_support {
namespace {

std::uint32_t crc32(std::string_view bytes) {
    // Bitwise CRC-32 in reflected form, starting from all ones and inverted at the end, which is
    // the checksum PNG chunks carry.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Most significant byte first, as PNG stores every integer.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, const QByteArray& data) {
    // The length counts only the data, while the CRC below covers the type and the data but not
    // the length.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type.data(), static_cast<qsizetype>(type.size())) + data;
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian(out, crc32({typed.constData(), static_cast<std::size_t>(typed.size())}));
}

} // namespace

std::vector<std::uint8_t> pictureBomb(std::uint32_t width, std::uint32_t height, std::uint32_t rows,
                                      std::uint8_t bitsPerSample) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // RGBA, deflate, the one filter method, not interlaced.
    header.insert(header.end(), {bitsPerSample, 6, 0, 0, 0});
    appendChunk(png, "IHDR",
                QByteArray(reinterpret_cast<const char*>(header.data()),
                           static_cast<qsizetype>(header.size())));
    // Each row: its filter byte (none), then four zero samples a pixel.
    const qsizetype rowBytes = 1 + qsizetype{4} * width * (bitsPerSample / 8);
    // Zeros compress to almost nothing, so the file stays small however many rows there are.
    const QByteArray pixels(static_cast<qsizetype>(rows) * rowBytes, '\0');
    // qCompress puts the uncompressed length before the zlib stream PNG wants.
    appendChunk(png, "IDAT", qCompress(pixels, 9).mid(4));
    return png;
}

} // namespace testing_support
