#include "platform/ui/Image.h"

#include <functional>
#include <list>
#include <map>
#include <string_view>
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
    // Stored pictures are shown again and again (a patch's top-bar picture on every key tap), and
    // decoding a large PNG takes milliseconds. Known bytes are recognised by their length and a
    // 64-bit hash, which is far cheaper than decoding them.
    struct Decoded {
        std::size_t length;
        std::size_t hash;
        std::optional<Image> image;
    };
    constexpr std::size_t capacity = 16;
    static std::list<Decoded> recent; // most recently used first
    const std::size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    for (auto entry = recent.begin(); entry != recent.end(); ++entry) {
        if (entry->length == png.size() && entry->hash == hash) {
            recent.splice(recent.begin(), recent, entry);
            return recent.front().image;
        }
    }
    std::optional<Image> image;
    if (auto decoded = core::Image::fromData(png))
        image = Image(std::move(*decoded), 1, {});
    recent.push_front({png.size(), hash, image});
    if (recent.size() > capacity)
        recent.pop_back();
    return image;
}

Size Image::size() const {
    return {picture.width() / pixelsPerPoint, picture.height() / pixelsPerPoint};
}

} // namespace ui
