#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A typeface at a size in points. The bundle's fonts are known by the names the screens ask for
// ("ProximaNova-Regular", "ProximaNova-Bold", "ProximaNovaA-Thin"), which Font.cpp maps to the
// Lato files that hold them; the system font and its bold face are the first two, or the
// desktop's default sans-serif where the bundle lacks them.
// Values; main thread (faces load on first drawing).
class Font {
public:
    // Empty for a name the bundle does not know or whose file is missing.
    static std::optional<Font> named(std::string_view name, double pointSize);
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);

    // The bundle name; "" for the system fonts.
    const std::string& name() const { return fontName; }
    double pointSize() const { return size; }
    bool isBold() const { return bold; }

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string name, double pointSize, bool isBold)
        : fontName(std::move(name)), size(pointSize), bold(isBold) {}
    std::string fontName;
    double size;
    bool bold;
};

} // namespace ui
