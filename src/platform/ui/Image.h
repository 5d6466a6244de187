#pragma once

#include "platform/core/Image.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A picture for views, with its size in points. Copies share the decoded pixels. Main thread.
class Image {
public:
    // The bundle's images are drawn for a screen of this many pixels per point.
    static constexpr double bundleScale = 3;

    // images/<name>.png of the main bundle at bundleScale. Each name is decoded once and kept for
    // the life of the process, so asking again is cheap and gives the same picture. Empty when the
    // bundle has no such image.
    static std::optional<Image> named(std::string_view name);

    // PNG data at one pixel per point. Empty when the data is not a PNG picture, or is one over
    // core::Image's bound: that is told on the console once for each `origin` (the record and
    // field the data comes from), so the user learns which picture is not drawn. The pictures of
    // the most recently decoded data are kept, so decoding the same bytes again (a stored
    // picture shown anew) is cheap and gives the same picture.
    static std::optional<Image> fromData(const std::vector<std::uint8_t>& png,
                                         std::string_view origin = {});

    Size size() const;
    double scale() const { return pixelsPerPoint; }
    // The bundle name of a named image; empty for one decoded from data.
    const std::string& name() const { return bundleName; }
    const core::Image& pixels() const { return picture; }

    // The same decoded picture (not merely equal pixels).
    friend bool operator==(const Image& a, const Image& b) {
        return &a.picture.implementation() == &b.picture.implementation() &&
               a.pixelsPerPoint == b.pixelsPerPoint;
    }

private:
    friend class GraphicsImageRenderer;
    Image(core::Image picture, double scale, std::string name);
    core::Image picture;
    double pixelsPerPoint;
    std::string bundleName;
};

} // namespace ui
