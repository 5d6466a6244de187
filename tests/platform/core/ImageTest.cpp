#include "platform/core/Image.h"

#include "platform/core/Bundle.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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
