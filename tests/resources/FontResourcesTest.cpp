#include <QRawFont>
#include <QString>
#include <gtest/gtest.h>

// Each bundled font file holds the Lato face it is named after. The face is told by its style
// name: Lato's Thin reports a normal weight.
TEST(FontResources, EachBundledFontIsTheIntendedLatoFace) {
    const struct {
        const char* fileName;
        const char* style;
    } fonts[]{
        {"Lato-Regular", "Regular"},
        {"Lato-Bold", "Bold"},
        {"Lato-Thin", "Thin"},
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
