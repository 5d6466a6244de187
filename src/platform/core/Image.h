#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// A picture: named images of the bundle (PNG files under images/) and PNG data. Making one reads
// only the PNG header (data whose header is not a PNG picture, or is larger than the bound below,
// gives none); the pixels are decoded when first drawn, once for all copies.
class Image {
public:
    // The largest picture the app decodes or makes. The largest it ever draws is the whole window
    // (a transition or a blurred backdrop): at most the screen, and an 8K screen turned upright
    // shows the window at 3927 x 7680 pixels. A larger picture would only cost memory (four bytes
    // a pixel, and 3.6 GB for 30000 x 30000), so it is refused by its header, before decoding.
    static constexpr int maxSide = 8192;
    static constexpr std::int64_t maxPixels = std::int64_t{8192} * 4096;
    // What a single decode may allocate: the bound's pixels at four bytes each.
    static constexpr int maxDecodeMegabytes = static_cast<int>(maxPixels * 4 / (1024 * 1024));
    static bool withinBound(std::int64_t width, std::int64_t height);

    static std::optional<Image> named(std::string_view name);
    static std::optional<Image> fromData(const std::vector<std::uint8_t>& encoded);
    // Width and height of PNG data, read from its header without decoding the picture; nothing
    // when it is no PNG picture or is over the bound.
    static std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& encoded);
    // Why the header of PNG data refuses the picture, said of it: too large ("is 30000 x 30000
    // pixels, over the limit of ...") or empty ("has no pixels (it is 0 x 10)"). Empty when its
    // header is within the bound or is no PNG header.
    static std::string headerRefusal(const std::vector<std::uint8_t>& encoded);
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
