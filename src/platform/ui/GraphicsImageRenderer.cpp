#include "platform/ui/GraphicsImageRenderer.h"

#include "platform/core/ImageImpl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/QtConversions.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace ui {

struct ImageRendererContext::Impl {
    QPainter& painter;
};

using detail::toQColor;
using detail::toQRectF;

void ImageRendererContext::fill(Rect rect, Color color) {
    impl.painter.save();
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
    const int width = std::max(1, static_cast<int>(std::ceil(pictureSize.width * pixelsPerPoint)));
    const int height =
        std::max(1, static_cast<int>(std::ceil(pictureSize.height * pixelsPerPoint)));
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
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
    return Image(std::move(*decoded), pixelsPerPoint, {});
}

} // namespace ui
