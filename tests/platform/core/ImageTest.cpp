#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/ImageImpl.h"
#include "support/PictureBomb.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string_view>

namespace {

QImage sampleImage() {
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgba(40 * x, 100 * y, 7 * (x + y), 255 - 60 * x));
        }
    }
    return image;
}

std::vector<std::uint8_t> pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

QImage decoded(const std::vector<std::uint8_t>& png) {
    return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(ImageTest, PngDataRoundTripsEveryPixel) {
    const auto original = pngBytes(sampleImage());
    const auto image = core::Image::fromData(original);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(decoded(image->pngData()), sampleImage());
}

TEST(ImageTest, PixelsAreDecodedWhenFirstAskedForAndDamagedDataDrawsNothing) {
    const auto png = pngBytes(sampleImage());
    const auto image = core::Image::fromData(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->implementation().image().convertToFormat(QImage::Format_ARGB32),
              sampleImage());

    // The header reads, the picture data does not: a transparent picture, of the header's size
    // in the picture's measure.
    std::vector<std::uint8_t> damaged = png;
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    const std::size_t pictureData = bytes.find("IDAT") + 4;
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(pictureData), damaged.end() - 12, 0);
    const auto broken = core::Image::fromData(damaged);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->width(), 3);
    EXPECT_EQ(broken->height(), 2);
    const QImage pixels = broken->implementation().image();
    ASSERT_FALSE(pixels.isNull());
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            EXPECT_EQ(qAlpha(pixels.pixel(x, y)), 0);
    }
}

TEST(ImageTest, DataThatIsNotAPngGivesNoImage) {
    const auto png = pngBytes(sampleImage());
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        {png.begin(), png.begin() + 20},
    };
    for (const auto& bytes : cases) {
        EXPECT_FALSE(core::Image::fromData(bytes)) << bytes.size() << " bytes";
    }
}

// Sizes across the bound, and sizes with nothing to draw: a header the bound refuses gives no
// picture, so nothing of it is ever decoded, and says why.
TEST(ImageTest, APictureLargerThanTheAppDrawsOrWithoutPixelsIsRefusedByItsHeader) {
    enum class Verdict { drawn, tooLarge, noPixels };
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        Verdict verdict;
    } cases[] = {
        {30000, 30000, Verdict::tooLarge}, // 23 KB that decode to 3.6 GB
        {8193, 1, Verdict::tooLarge},
        {1, 8193, Verdict::tooLarge},
        {8192, 4097, Verdict::tooLarge},
        {4097, 8192, Verdict::tooLarge},
        {0x80000000u, 1, Verdict::tooLarge}, // over what the format allows
        {0, 10, Verdict::noPixels},
        {10, 0, Verdict::noPixels},
        {0, 0, Verdict::noPixels},
        {0, 30000, Verdict::noPixels}, // empty before it is too tall
        {8192, 4096, Verdict::drawn},
        {4096, 8192, Verdict::drawn},
        {1, 8192, Verdict::drawn},
    };
    for (const auto& size : cases) {
        const std::string dimensions =
            std::to_string(size.width) + " x " + std::to_string(size.height);
        SCOPED_TRACE(dimensions);
        // The header alone: no picture data.
        const auto png = testing_support::pictureBomb(size.width, size.height, 0);
        const auto image = core::Image::fromData(png);
        const bool drawn = size.verdict == Verdict::drawn;
        EXPECT_EQ(image.has_value(), drawn);
        EXPECT_EQ(core::Image::pngSize(png).has_value(), drawn);
        const std::string refusal = core::Image::headerRefusal(png);
        switch (size.verdict) {
        case Verdict::tooLarge:
            EXPECT_THAT(refusal, testing::StartsWith("is " + dimensions +
                                                     " pixels, over the limit of 8192 pixels a "
                                                     "side and 33554432 pixels in all"));
            break;
        case Verdict::noPixels:
            EXPECT_EQ(refusal, "has no pixels (it is " + dimensions + ")");
            break;
        case Verdict::drawn:
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(image->width(), static_cast<int>(size.width));
            break;
        }
    }
    // Data that is no picture at all is not named as too large.
    EXPECT_EQ(core::Image::headerRefusal({'n', 'o'}), "");
}

TEST(ImageTest, ADecodeAllocatesNoMoreThanThePicturesWithinTheBoundNeed) {
    // Within the bound, but at 16 bits a sample its pixels would take more than the limit: the
    // decoder stops before it allocates them, and the picture draws nothing.
    const auto image = core::Image::fromData(testing_support::pictureBomb(8192, 2100, 2100, 16));
    ASSERT_TRUE(image);
    const QImage& pixels = image->implementation().image();
    EXPECT_LE(pixels.sizeInBytes(), 4);
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
}

TEST(ImageTest, NamedImagesComeFromTheBundle) {
    // Before the main bundle's first use in this process.
    const auto root = std::filesystem::path(testing_support::temporaryRoot()) / "bundle";
    std::filesystem::create_directories(root / "images");
    core::Bundle::setMainResourceRoot(root.string());
    const auto png = pngBytes(sampleImage());
    std::ofstream(root / "images" / "A#.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(root / "images" / "broken.png") << "not a png";

    const auto image = core::Image::named("A#");
    ASSERT_TRUE(image);
    EXPECT_EQ(decoded(image->pngData()), sampleImage());
    EXPECT_FALSE(core::Image::named("missing"));
    EXPECT_FALSE(core::Image::named("broken"));
}

} // namespace
