/*
 * Draws a picture sized in points onto a transparent premultiplied ARGB canvas, giving the actions
 * an ImageRendererContext whose Impl holds only the painter. The canvas is kept within
 * core::Image's maxSide and maxPixels by lowering the scale where needed. The result is encoded to
 * PNG, decoded back into a core::Image and returned with the scale actually used.
 */
#include "platform/ui/GraphicsImageRenderer.h"

#include "platform/core/ImageImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/QtConversions.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

struct ImageRendererContext::Impl {
    QPainter& painter;
};

using detail::toQColor;
using detail::toQRectF;

void ImageRendererContext::fill(Rect rect, Color color) {
    impl.painter.save();
    // Source composition writes the colour, alpha included, instead of blending it, so a clear
    // colour clears; restore() puts back the painter's earlier mode.
    impl.painter.setCompositionMode(QPainter::CompositionMode_Source);
    impl.painter.fillRect(toQRectF(rect), toQColor(color));
    impl.painter.restore();
}

void ImageRendererContext::draw(const Image& image, Rect rect) {
    impl.painter.save();
    impl.painter.setRenderHint(QPainter::SmoothPixmapTransform);
    impl.painter.drawImage(toQRectF(rect), image.pixels().implementation().image());
    impl.painter.restore();
}

GraphicsImageRenderer::GraphicsImageRenderer(Size size, double scale)
    : pictureSize(size), pixelsPerPoint(scale > 0 ? scale : Screen::main().scale()) {
}

Image GraphicsImageRenderer::image(
    const std::function<void(ImageRendererContext&)>& actions) const {
    double scale = pixelsPerPoint;
    // Rounded up so that partly covered pixels are kept: 10.2 × 5 points at scale 2 gives 21 × 10.
    double wide = std::max(1.0, std::ceil(pictureSize.width * scale));
    double high = std::max(1.0, std::ceil(pictureSize.height * scale));
    // Written as a negation so that a NaN size also takes the reduced branch.
    if (!(wide <= core::Image::maxSide && high <= core::Image::maxSide &&
          wide * high <= static_cast<double>(core::Image::maxPixels))) {
        // Drawn with fewer pixels a point instead, so that the picture keeps its size in points
        // and no picture the app makes is larger than one it would decode.
        const double pointsWide = std::max(pictureSize.width, 1e-3);
        const double pointsHigh = std::max(pictureSize.height, 1e-3);
        // The largest scale meeting all three bounds: 100 × 50 points limited by the pixel count
        // get sqrt(maxPixels / 5000) pixels per point.
        scale = std::min(
            {core::Image::maxSide / pointsWide, core::Image::maxSide / pointsHigh,
             std::sqrt(static_cast<double>(core::Image::maxPixels) / (pointsWide * pointsHigh))});
        // Rounded down this time, so the canvas stays within the bounds that the scale was chosen
        // to meet.
        wide = std::max(1.0, std::floor(pictureSize.width * scale));
        high = std::max(1.0, std::floor(pictureSize.height * scale));
    }
    const int width = static_cast<int>(wide);
    const int height = static_cast<int>(high);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // The actions then draw in points.
        painter.scale(scale, scale);
        ImageRendererContext::Impl impl{painter};
        ImageRendererContext context(impl);
        if (actions)
            actions(context);
    }
    // core::Image is made from PNG data only; these pictures are small and made rarely.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "PNG");
    auto decoded = core::Image::fromData(std::vector<std::uint8_t>(png.begin(), png.end()));
    // The image carries the scale that was used, so its size in points stays close to pictureSize
    // even when fewer pixels were drawn.
    return Image(std::move(*decoded), scale, {});
}

} // namespace ui
