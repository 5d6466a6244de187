#pragma once

#include <QFont>
#include <QString>

namespace imagegen {

enum class FontFace { Regular, Bold, Thin };

// The Lato faces, loaded from their files so that the pictures never depend on which fonts the
// machine happens to have installed.
class Typeface {
public:
    // Loads Lato-Regular, Lato-Bold and Lato-Thin from `fontDirectory`; false if one is missing.
    static bool load(const QString& fontDirectory, QString* error);

    static QFont font(FontFace face, int pixelSize);
};

} // namespace imagegen
