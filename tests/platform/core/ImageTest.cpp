#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/ImageImpl.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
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

    // The header reads, the picture data does not: a transparent picture of the header's size.
    std::vector<std::uint8_t> damaged = png;
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    const std::size_t pictureData = bytes.find("IDAT") + 4;
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(pictureData), damaged.end() - 12, 0);
    const auto broken = core::Image::fromData(damaged);
    ASSERT_TRUE(broken);
    const QImage pixels = broken->implementation().image();
    ASSERT_EQ(pixels.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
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
