#include "platform/ui/Image.h"

#include "platform/core/Console.h"

#include <functional>
#include <list>
#include <map>
#include <set>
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

namespace {

// Tells once for each origin that its picture is not drawn.
void reportRefused(std::string_view origin, const std::string& refusal) {
    static std::set<std::string, std::less<>> reported;
    if (refusal.empty() || origin.empty() || reported.contains(origin))
        return;
    reported.emplace(origin);
    core::printLine("The picture in " + std::string(origin) + " " + refusal + "; it is not drawn");
}

} // namespace

std::optional<Image> Image::fromData(const std::vector<std::uint8_t>& png,
                                     std::string_view origin) {
    // Stored pictures are shown again and again (a patch's top-bar picture on every key tap), and
    // decoding a large PNG takes milliseconds. Known bytes are recognised by their length and a
    // 64-bit hash, which is far cheaper than decoding them.
    struct Decoded {
        std::size_t length;
        std::size_t hash;
        std::optional<Image> image;
        std::string refusal; // why there is no image when its header refuses it
    };
    constexpr std::size_t capacity = 16;
    static std::list<Decoded> recent; // most recently used first
    const std::size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    for (auto entry = recent.begin(); entry != recent.end(); ++entry) {
        if (entry->length == png.size() && entry->hash == hash) {
            recent.splice(recent.begin(), recent, entry);
            reportRefused(origin, recent.front().refusal);
            return recent.front().image;
        }
    }
    std::optional<Image> image;
    std::string refusal;
    if (auto decoded = core::Image::fromData(png))
        image = Image(std::move(*decoded), 1, {});
    else
        refusal = core::Image::headerRefusal(png);
    reportRefused(origin, refusal);
    recent.push_front({png.size(), hash, image, refusal});
    if (recent.size() > capacity)
        recent.pop_back();
    return image;
}

Size Image::size() const {
    return {picture.width() / pixelsPerPoint, picture.height() / pixelsPerPoint};
}

} // namespace ui
