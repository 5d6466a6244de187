/*
 * Paints, inside a front view, a blurred copy of what the window shows behind it. It renders the
 * window without `front` at scale 1, shrinks that render to a quarter of its size, blurs it with
 * three row and three column box passes, and draws the part under `front` stretched back over
 * front's bounds.
 */
#include "platform/ui/detail/BlurredBackdrop.h"

#include "platform/ui/detail/ViewPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui::detail {
namespace {

// The backdrop is blurred at a quarter of a point's resolution: a blur this wide loses nothing
// finer, and it keeps the cost of a paint small.
constexpr double backdropPixelsPerPoint = 0.25;

// One pass of a box blur along rows (or columns), premultiplied ARGB.
void boxBlur(QImage& image, int radius, bool alongRows) {
    // lines counts the rows (or columns) blurred; length counts the pixels along each.
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        // Reads and writes pixel i of the current row or column, with i clamped to its first and
        // last pixel.
        auto at = [&](int i) -> QRgb& {
            const int clamped = std::clamp(i, 0, length - 1);
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(alongRows ? l : clamped));
            return row[alongRows ? clamped : l];
        };
        // Copies the line first, because writing averages in place would feed blurred pixels back
        // into the running sums.
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = at(i);
        auto sample = [&](int i) {
            return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))];
        };
        // Running sums over the 2·radius+1 samples centered on pixel 0, with edge pixels repeated
        // past the ends; e.g. radius 2 sums samples −2 to 2.
        int a = 0, r = 0, g = 0, b = 0;
        for (int i = -radius; i <= radius; ++i) {
            const QRgb p = sample(i);
            a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        const int count = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            // Writes the truncated average, then slides the window by one pixel, dropping sample
            // i−radius and adding i+radius+1.
            at(i) = qRgba(r / count, g / count, b / count, a / count);
            const QRgb out = sample(i - radius);
            const QRgb in = sample(i + radius + 1);
            a += qAlpha(in) - qAlpha(out), r += qRed(in) - qRed(out);
            g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

void paintBlurredBackdrop(QPainter& painter, const View& window, const View& front,
                          double blurRadius) {
    const QImage whole = ViewPainter::renderBehind(window, front, 1);
    // e.g. a 1200×800 render becomes 300×200; std::max keeps at least one pixel each way for a
    // tiny window.
    QImage backdrop =
        whole
            .scaled(std::max(1, static_cast<int>(whole.width() * backdropPixelsPerPoint)),
                    std::max(1, static_cast<int>(whole.height() * backdropPixelsPerPoint)),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (backdrop.isNull())
        return;
    // Three box passes each way come close to a Gaussian blur.
    const int radius =
        std::max(1, static_cast<int>(std::lround(blurRadius * backdropPixelsPerPoint / 1.5)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(backdrop, radius, true);
        boxBlur(backdrop, radius, false);
    }
    // front's bounds in window points, scaled into backdrop pixels to select the part behind
    // front.
    const Rect inWindow = front.convert(front.bounds(), nullptr);
    const QRectF source(
        inWindow.minX() * backdropPixelsPerPoint, inWindow.minY() * backdropPixelsPerPoint,
        inWindow.width() * backdropPixelsPerPoint, inWindow.height() * backdropPixelsPerPoint);
    // save and restore keep the render hint from staying on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    backdrop.setDevicePixelRatio(1);
    painter.drawImage(QRectF(0, 0, front.bounds().width(), front.bounds().height()), backdrop,
                      source);
    painter.restore();
}

} // namespace ui::detail
