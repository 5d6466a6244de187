/*
 * Registers three font files with Qt's font database. For each FontFace it records the family and
 * style name the database reports, in a function-local static array indexed by the enum's value.
 * Typeface::load must succeed before Typeface::font returns the intended faces; before that the
 * recorded family is empty.
 */
#include "Typeface.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace imagegen {

namespace {

struct LoadedFace {
    QString family;
    QString style;
};

std::array<LoadedFace, 3>& loadedFaces() {
    static std::array<LoadedFace, 3> faces;
    return faces;
}

} // namespace

// Returns at the first file that fails and keeps the faces recorded before it; error is written on
// failure, so it must point somewhere.
bool Typeface::load(const QString& fontDirectory, QString* error) {
    const std::array<std::pair<FontFace, QString>, 3> files{{
        {FontFace::Regular, "Lato-Regular.ttf"},
        {FontFace::Bold, "Lato-Bold.ttf"},
        {FontFace::Thin, "Lato-Thin.ttf"},
    }};
    for (const auto& [face, file] : files) {
        const QString path = QDir(fontDirectory).filePath(file);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            *error = "cannot load the font " + path;
            return false;
        }
        // Ask for the face by its style name: Lato's Thin is not reliably found by weight.
        const QStringList styles = QFontDatabase::styles(families.first());
        LoadedFace& loaded = loadedFaces()[static_cast<std::size_t>(face)];
        loaded.family = families.first();
        loaded.style = face == FontFace::Bold   ? "Bold"
                       : face == FontFace::Thin ? "Thin"
                                                : "Regular";
        // If the family does not offer that style name, the style is cleared. font() then falls
        // back to a bold weight for Bold, and to the family's default for the other faces.
        if (!styles.contains(loaded.style))
            loaded.style.clear();
    }
    return true;
}

QFont Typeface::font(FontFace face, int pixelSize) {
    const LoadedFace& loaded = loadedFaces()[static_cast<std::size_t>(face)];
    QFont font(loaded.family);
    if (!loaded.style.isEmpty())
        font.setStyleName(loaded.style);
    else if (face == FontFace::Bold)
        font.setWeight(QFont::Bold);
    font.setPixelSize(pixelSize);
    // No hinting and a preference for antialiasing keep glyph shapes from snapping to the pixel
    // grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace imagegen
