#include "platform/ui/detail/ScaledImageCache.h"

#include "platform/core/ImageImpl.h"

#include <list>

namespace ui::detail {
namespace {

// Enough for a screen's worth of distinct pictures: twelve key tiles lit and unlit, the marbles
// with and without their rings, a few top-bar pictures.
constexpr std::size_t capacity = 64;

struct Entry {
    core::Image source; // held, so that its address stays a valid key
    QSize size;
    QImage scaled;
};

} // namespace

const QImage& scaledImage(const Image& image, QSize devicePixels, double pixelsPerPoint) {
    static std::list<Entry> entries; // most recently used first
    const QImage& original = image.pixels().implementation().image();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (&entry->source.implementation() == &image.pixels().implementation() &&
            entry->size == devicePixels && entry->scaled.devicePixelRatio() == pixelsPerPoint) {
            entries.splice(entries.begin(), entries, entry);
            return entries.front().scaled;
        }
    }
    QImage scaled =
        original.size() == devicePixels
            ? original.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : original.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(pixelsPerPoint);
    entries.push_front(Entry{image.pixels(), devicePixels, std::move(scaled)});
    if (entries.size() > capacity)
        entries.pop_back();
    return entries.front().scaled;
}

} // namespace ui::detail
