#include "platform/ui/Font.h"

#include "platform/core/Bundle.h"
#include "platform/ui/detail/FontFace.h"

#include <QFontDatabase>
#include <QRawFont>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace ui {
namespace {

// The font names the screens ask for, and the bundle's files (fonts/<file>.ttf) that hold them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> bundleFontFiles{{
    {"ProximaNova-Regular", "Lato-Regular"},
    {"ProximaNova-Bold", "Lato-Bold"},
    {"ProximaNovaA-Thin", "Lato-Thin"},
}};

constexpr std::string_view systemFaceName = "ProximaNova-Regular";
constexpr std::string_view boldSystemFaceName = "ProximaNova-Bold";

// The path of the bundle file holding the font of that name.
std::optional<std::string> fontFilePath(std::string_view name) {
    for (const auto& [fontName, file] : bundleFontFiles) {
        if (fontName == name)
            return core::Bundle::main().pathForResource(file, "ttf");
    }
    return std::nullopt;
}

struct LoadedFace {
    QString family;
    QString style;
};

// Each bundle font file is registered with Qt once; a face is then asked for by its family and
// style names, which picks the Thin face where a numeric weight would not.
const std::optional<LoadedFace>& loadedFace(const std::string& name) {
    static std::map<std::string, std::optional<LoadedFace>> faces;
    if (auto known = faces.find(name); known != faces.end())
        return known->second;
    std::optional<LoadedFace> face;
    if (auto path = fontFilePath(name)) {
        const QString file = QString::fromStdString(*path);
        const QRawFont raw(file, 12);
        if (raw.isValid() && QFontDatabase::addApplicationFont(file) >= 0)
            face = LoadedFace{raw.familyName(), raw.styleName()};
    }
    return faces.emplace(name, face).first->second;
}

} // namespace

std::optional<Font> Font::named(std::string_view name, double pointSize) {
    if (!fontFilePath(name))
        return std::nullopt;
    return Font(std::string(name), pointSize, false);
}

Font Font::systemFont(double pointSize) {
    return Font("", pointSize, false);
}

Font Font::boldSystemFont(double pointSize) {
    return Font("", pointSize, true);
}

namespace detail {

QFont qtFont(const Font& font) {
    const std::string faceName =
        !font.name().empty() ? font.name()
                             : std::string(font.isBold() ? boldSystemFaceName : systemFaceName);
    QFont result;
    if (const auto& face = loadedFace(faceName)) {
        result = QFontDatabase::font(face->family, face->style, 12);
    } else {
        result.setStyleHint(QFont::SansSerif);
        result.setBold(font.isBold());
    }
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize()))));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

} // namespace detail
} // namespace ui
