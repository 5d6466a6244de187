#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// A picture: named images of the bundle (PNG files under images/) and PNG data. Making one reads
// only the PNG header (data whose header is not a PNG picture gives none); the pixels are decoded
// when first drawn, once for all copies.
class Image {
public:
    static std::optional<Image> named(std::string_view name);
    static std::optional<Image> fromData(const std::vector<std::uint8_t>& encoded);
    // Width and height of PNG data, read from its header without decoding the picture.
    static std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& encoded);
    // The PNG bytes of a named image as they ship, checked to be a readable PNG without decoding
    // the whole picture.
    static std::optional<std::vector<std::uint8_t>> namedPngData(std::string_view name);

    // Starts decoding the pixels on a worker thread, for a picture about to be drawn: a screen's
    // pictures then decode side by side instead of one after the other in its first paint.
    void decodeAhead() const;

    std::vector<std::uint8_t> pngData() const;
    int width() const;
    int height() const;

    struct Impl;
    const Impl& implementation() const { return *impl; }

private:
    explicit Image(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl;
};

} // namespace core
