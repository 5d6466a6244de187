#include "platform/ui/Font.h"

#include "platform/core/Bundle.h"
#include "platform/ui/detail/FontFace.h"

#include <QFontDatabase>
#include <QRawFont>
#include <cmath>
#include <map>

namespace ui {
namespace {

constexpr const char* systemFaceName = "ProximaNova-Regular";
constexpr const char* boldSystemFaceName = "ProximaNova-Bold";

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
    if (auto path = core::Bundle::main().pathForResource(name, "ttf")) {
        const QString file = QString::fromStdString(*path);
        const QRawFont raw(file, 12);
        if (raw.isValid() && QFontDatabase::addApplicationFont(file) >= 0)
            face = LoadedFace{raw.familyName(), raw.styleName()};
    }
    return faces.emplace(name, face).first->second;
}

} // namespace

std::optional<Font> Font::named(std::string_view name, double pointSize) {
    if (!core::Bundle::main().pathForResource(name, "ttf"))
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
        !font.name().empty() ? font.name() : (font.isBold() ? boldSystemFaceName : systemFaceName);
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
