/*
 * Checks that the bundled PNG pictures load and look as intended. Image names are built from the
 * catalogue's patch and key name arrays plus a fixed list, and every one must decode to a
 * non-empty image of more than one colour. Pictures are converted to ARGB32 on load, and small
 * helpers measure them: a mean per-channel difference and an opacity-weighted lightness. The tests
 * then compare lit with unlit keys, check the marbles' shape and how they differ pairwise, and
 * compare each patch's top bar with the idle bar.
 */
#include "catalogue/CatalogueNames.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The size is passed to fromLatin1 because a string_view need not end in a null byte.
template <std::size_t count>
QStringList toQStringList(const std::array<std::string_view, count>& names) {
    QStringList list;
    for (const std::string_view name : names)
        list << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return list;
}

// Built once at static initialisation, in catalogue order, so an index into patchNames matches the
// marble at the same index later on.
const QStringList patchNames = toQStringList(morvella::catalogue::patchNames);
const QStringList keyNames = toQStringList(morvella::catalogue::keyNames);

// Three names per patch (plain marble, ringed marble, top bar), two per key (off, on), then the
// fixed extras.
QStringList everyImageName() {
    QStringList names;
    for (const QString& patch : patchNames)
        names << patch + "_NoRing" << patch + "_Ring"
              << "Viz_" + patch;
    for (const QString& key : keyNames)
        names << key + "_Off" << key + "_On";
    names << "Viz_OFF"
          << "X"
          << "Check"
          << "+_444044"
          << "Delete"
          << "productpromo"
          << "Veradune"
          << "Quensil"
          << "LiveView_On"
          << "ListView_On"
          << "Patches_On"
          << "Settings_On"
          << "some";
    return names;
}

QImage loadImage(const QString& name) {
    // Converting to ARGB32 makes pixel() return straight alpha for every file, whatever its stored
    // format. A file that fails to load stays null, and the tests catch that with isNull.
    return QImage(QStringLiteral(MORVELLA_TEST_RESOURCES "/images/") + name + ".png")
        .convertToFormat(QImage::Format_ARGB32);
}

// Mean absolute difference per channel (0..255) of two images of the same size, alpha included.
double meanDifference(const QImage& first, const QImage& second) {
    double total = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                     std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    // Divides by four channels times the pixel count. For example, two 2 x 2 images that differ by
    // 255 in one channel of one pixel give 255 / 16, about 15.9. The second image is read at the
    // first's coordinates, so it must be at least as large.
    return total / (4.0 * first.width() * first.height());
}

// Mean lightness of the visible pixels, weighted by their opacity.
double meanLightness(const QImage& image) {
    double lightness = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Weighting by alpha makes transparent pixels count for nothing. An opaque white pixel
            // beside a fully transparent black one gives 1.0.
            lightness += pixel.lightnessF() * pixel.alphaF();
            weight += pixel.alphaF();
        }
    }
    // A fully transparent image has zero weight and yields 0 rather than dividing by zero.
    return weight > 0 ? lightness / weight : 0;
}

// Compares every pixel with the top-left one and returns at the first difference, so the image
// must have at least one pixel.
bool hasMoreThanOneColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST(ImageResources, EveryNamedImageDecodesAndShowsSomething) {
    for (const QString& name : everyImageName()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = loadImage(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 0);
        EXPECT_GT(image.height(), 0);
        EXPECT_TRUE(hasMoreThanOneColour(image));
    }
}

TEST(ImageResources, LitKeyIsClearlyBrighterThanUnlitKey) {
    for (const QString& key : keyNames) {
        SCOPED_TRACE(key.toStdString());
        const QImage off = loadImage(key + "_Off");
        const QImage on = loadImage(key + "_On");
        ASSERT_EQ(off.size(), on.size());
        // The lit key must differ by more than 20 of 255 per channel on average, and be at least
        // 0.2 lighter on the 0..1 lightness scale.
        EXPECT_GT(meanDifference(off, on), 20.0);
        EXPECT_GT(meanLightness(on), meanLightness(off) + 0.2);
    }
}

TEST(ImageResources, MarblesAreRoundOnATransparentGroundAndEachLooksItsOwn) {
    std::vector<QImage> marbles;
    for (const QString& patch : patchNames) {
        SCOPED_TRACE(patch.toStdString());
        const QImage plain = loadImage(patch + "_NoRing");
        const QImage ringed = loadImage(patch + "_Ring");
        ASSERT_EQ(plain.size(), ringed.size());
        EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);
        // A transparent corner with an opaque centre is what makes the marble read as round on a
        // transparent ground.
        EXPECT_EQ(qAlpha(plain.pixel(plain.width() / 2, plain.height() / 2)), 255);
        // The ring lies outside the marble, where the plain image is transparent.
        const QPoint besideMarble(plain.width() / 2, plain.height() / 2 - plain.width() * 45 / 100);
        // The width is scaled before subtracting, so a 100 x 100 marble is probed at (50, 5):
        // transparent when plain, and more than 100 alpha when ringed.
        EXPECT_EQ(qAlpha(plain.pixel(besideMarble)), 0);
        EXPECT_GT(qAlpha(ringed.pixel(besideMarble)), 100);
        marbles.push_back(plain);
    }
    // Each unordered pair is compared once, so n patches give n(n-1)/2 comparisons.
    for (std::size_t i = 0; i < marbles.size(); ++i) {
        for (std::size_t j = i + 1; j < marbles.size(); ++j) {
            SCOPED_TRACE(
                (patchNames[static_cast<int>(i)] + " and " + patchNames[static_cast<int>(j)])
                    .toStdString());
            EXPECT_GT(meanDifference(marbles[i], marbles[j]), 10.0);
        }
    }
}

TEST(ImageResources, TopBarsShareOneSizeAndEachPatchHasItsOwn) {
    const QImage idle = loadImage("Viz_OFF");
    for (const QString& patch : patchNames) {
        SCOPED_TRACE(patch.toStdString());
        const QImage bar = loadImage("Viz_" + patch);
        ASSERT_EQ(bar.size(), idle.size());
        // Each patch's bar must be lighter overall than the idle bar it replaces.
        EXPECT_GT(meanLightness(bar), meanLightness(idle));
    }
}
