#include "platform/ui/Image.h"

#include <map>
#include <utility>

namespace ui {

Image::Image(core::Image decoded, double scale, std::string name)
    : picture(std::move(decoded)), pixelsPerPoint(scale), bundleName(std::move(name)) {
}

std::optional<Image> Image::named(std::string_view name) {
    // Misses are kept too: a missing picture is asked for again on every redraw of its view.
    static std::map<std::string, std::optional<Image>, std::less<>> cache;
    if (auto found = cache.find(name); found != cache.end())
        return found->second;
    std::optional<Image> image;
    if (auto decoded = core::Image::named(name)) {
        image = Image(std::move(*decoded), bundleScale, std::string(name));
    }
    return cache.emplace(std::string(name), std::move(image)).first->second;
}

std::optional<Image> Image::fromData(const std::vector<std::uint8_t>& png) {
    auto decoded = core::Image::fromData(png);
    if (!decoded)
        return std::nullopt;
    return Image(std::move(*decoded), 1, {});
}

Size Image::size() const {
    return {picture.width() / pixelsPerPoint, picture.height() / pixelsPerPoint};
}

} // namespace ui
