#include <QRawFont>
#include <QString>
#include <gtest/gtest.h>

// The app asks for its fonts by these file names; each must hold the Lato face meant for it.
// The face is told by its style name: Lato's Thin reports a normal weight.
TEST(FontResources, EachBundledFontIsTheIntendedLatoFace) {
    const struct {
        const char* fileName;
        const char* style;
    } fonts[]{
        {"ProximaNova-Regular", "Regular"},
        {"ProximaNova-Bold", "Bold"},
        {"ProximaNovaA-Thin", "Thin"},
    };
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.fileName);
        const QRawFont raw(
            QStringLiteral(MORVELLA_TEST_RESOURCES "/fonts/") + font.fileName + ".ttf", 12);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName().toStdString(), "Lato");
        EXPECT_EQ(raw.styleName().toStdString(), font.style);
    }
}
