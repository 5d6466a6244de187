#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A PNG file whose header promises `width` x `height` RGBA pixels (8 or 16 bits a sample) but
// whose data holds only the first `rows` rows (of zeros) and then ends: small on disk, enormous
// once decoded. Its chunks carry correct checksums, so only its size can refuse it. With `rows`
// equal to `height` it is a whole, transparent picture.
std::vector<std::uint8_t> pictureBomb(std::uint32_t width, std::uint32_t height, std::uint32_t rows,
                                      std::uint8_t bitsPerSample = 8);

} // namespace testing_support
