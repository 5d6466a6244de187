#include "platform/ui/detail/ViewPainter.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/detail/DevicePixels.h"
#include "platform/ui/detail/QtConversions.h"
#include "platform/ui/detail/TransitionDriver.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ui::detail {
namespace {

QImage blankImage(Size size, double pixelsPerPoint) {
    const int width = static_cast<int>(std::ceil(size.width * pixelsPerPoint));
    const int height = static_cast<int>(std::ceil(size.height * pixelsPerPoint));
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(Qt::transparent);
    return image;
}

// Steps from the rectangle out to the shadow's edge; enough that no step shows at the sizes a
// shadow is drawn.
constexpr int shadowSteps = 8;

// A blurred shadow is many costly pixel operations; a stack of rounded rectangles growing over
// the shadow's radius, each a little transparent, falls off just as softly and costs a few fills.
void paintShadow(QPainter& painter, const View& view) {
    const Layer& layer = view.layer();
    const double blur = std::max(0.0, layer.shadowRadius());
    // Each step lets through the same share, so where all overlap the shadow has its opacity.
    const double stepAlpha =
        1 - std::pow(1 - std::clamp(layer.shadowOpacity(), 0.0, 1.0), 1.0 / shadowSteps);
    const QRectF bounds(layer.shadowOffset().width, layer.shadowOffset().height,
                        view.bounds().width(), view.bounds().height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(stepAlpha)));
    for (int step = 1; step <= shadowSteps; ++step) {
        const double grow = blur * (step - 0.5) / shadowSteps;
        const double radius = layer.cornerRadius() + grow;
        painter.drawRoundedRect(bounds.adjusted(-grow, -grow, grow, grow), radius, radius);
    }
    painter.restore();
}

// A view's bounds, in its own coordinates, as its background fills them: a side thinner than a
// device pixel (a separator) takes a whole row or column of pixels inside its superview, which
// its siblings beside it (the next row) do not paint over.
QRectF thinWithinSuperview(const QPainter& painter, const View& view) {
    const QRectF bounds(0, 0, view.bounds().width(), view.bounds().height());
    const View* superview = view.superview();
    if (superview == nullptr)
        return atLeastOneDevicePixel(painter, bounds);
    const QRectF outer(-view.frame().minX(), -view.frame().minY(), superview->bounds().width(),
                       superview->bounds().height());
    return atLeastOneDevicePixel(painter, bounds, outer);
}

} // namespace

void ViewPainter::paint(const View& view) {
    if (&view == stopAt)
        stopped = true;
    if (view.isHidden() || stopped)
        return;
    painter.save();
    painter.translate(view.frame().minX(), view.frame().minY());
    if (view.transformScale() != 1) {
        const Point centre = view.bounds().center();
        painter.translate(centre.x, centre.y);
        painter.scale(view.transformScale(), view.transformScale());
        painter.translate(-centre.x, -centre.y);
    }
    if (view.layer().shadowOpacity() > 0)
        paintShadow(painter, view);
    paintInBounds(view);
    painter.restore();
}

void ViewPainter::paintInBounds(const View& view) {
    const RunningTransition* running = view.runningTransition.get();
    if (running == nullptr || running->handle->isFinished()) {
        paintLive(view);
        return;
    }
    // A dissolve is a mix of two whole pictures, not one drawn over the other: each is weighed
    // by its share and the two are added.
    const double progress = running->handle->progress();
    QImage mixed = blankImage(view.bounds().size, pixelsPerPoint);
    if (mixed.isNull())
        return;
    const QRectF bounds(0, 0, view.bounds().width(), view.bounds().height());
    {
        QPainter mixer(&mixed);
        mixer.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!running->from.isNull()) {
            mixer.setOpacity(1 - progress);
            mixer.drawImage(bounds, running->from);
        }
        QImage live = blankImage(view.bounds().size, pixelsPerPoint);
        {
            QPainter livePainter(&live);
            ViewPainter(livePainter, pixelsPerPoint).paintLive(view);
        }
        mixer.setOpacity(progress);
        mixer.setCompositionMode(QPainter::CompositionMode_Plus);
        mixer.drawImage(bounds, live);
    }
    painter.drawImage(bounds, mixed);
}

void ViewPainter::paintLive(const View& view) {
    const QRectF bounds(0, 0, view.bounds().width(), view.bounds().height());
    const double radius = view.layer().cornerRadius();
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);

    painter.save();
    if (view.clipsToBounds()) {
        if (radius > 0) {
            painter.setClipPath(outline, Qt::IntersectClip);
        } else {
            painter.setClipRect(bounds, Qt::IntersectClip);
        }
    }
    if (view.backgroundColor().alpha > 0) {
        if (radius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(outline, toQColor(view.backgroundColor()));
        } else {
            painter.fillRect(thinWithinSuperview(painter, view), toQColor(view.backgroundColor()));
        }
    }
    GraphicsContext context(painter, pixelsPerPoint);
    view.drawContent(context);
    for (const auto& child : view.subviews())
        paint(*child);
    painter.restore();

    if (view.layer().borderWidth() > 0 && !stopped) {
        painter.save();
        const double borderWidth = atLeastOneDevicePixel(painter, view.layer().borderWidth());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(view.layer().borderColor()), borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double inset = borderWidth / 2;
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset),
                                std::max(0.0, radius - inset), std::max(0.0, radius - inset));
        painter.restore();
    }
}

QImage ViewPainter::presentation(const View& view, double pixelsPerPoint) {
    QImage image = blankImage(view.bounds().size, pixelsPerPoint);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    ViewPainter(painter, pixelsPerPoint).paintInBounds(view);
    return image;
}

QImage ViewPainter::renderWindow(const View& window, double pixelsPerPoint) {
    QImage image = blankImage(window.bounds().size, pixelsPerPoint);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    ViewPainter(painter, pixelsPerPoint).paintInBounds(window);
    return image;
}

QImage ViewPainter::renderBehind(const View& window, const View& front, double pixelsPerPoint) {
    QImage image = blankImage(window.bounds().size, pixelsPerPoint);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    ViewPainter behind(painter, pixelsPerPoint);
    behind.stopAt = &front;
    behind.paintInBounds(window);
    return image;
}

} // namespace ui::detail
