#include "platform/ui/Slider.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Touch.h"

#include <QPainterPath>
#include <algorithm>

namespace ui {
namespace {

// The thumb can be caught a little outside its circle, as a finger would.
constexpr double grabMargin = 8;

QColor toQColor(Color color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

} // namespace

Slider::Slider() = default;

void Slider::setValue(float value, bool) {
    current = value;
    clampValue();
}

void Slider::setMinimumValue(float value) {
    minimum = value;
    maximum = std::max(maximum, minimum);
    clampValue();
}

void Slider::setMaximumValue(float value) {
    maximum = value;
    minimum = std::min(minimum, maximum);
    clampValue();
}

void Slider::clampValue() {
    current = std::clamp(current, minimum, maximum);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(Color color) {
    minimumTrack = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(Color color) {
    maximumTrack = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(Color color) {
    thumb = color;
    setNeedsDisplay();
}

Rect Slider::thumbRect() const {
    const double travel = std::max(0.0, bounds().width() - thumbDiameter);
    const double share =
        maximum > minimum ? static_cast<double>((current - minimum) / (maximum - minimum)) : 0.0;
    return makeRect(share * travel, (bounds().height() - thumbDiameter) / 2, thumbDiameter,
                    thumbDiameter);
}

float Slider::valueAtThumbCentre(double x) const {
    const double travel = bounds().width() - thumbDiameter;
    if (travel <= 0)
        return minimum;
    const double share = std::clamp((x - thumbDiameter / 2) / travel, 0.0, 1.0);
    return minimum + static_cast<float>(share) * (maximum - minimum);
}

Size Slider::intrinsicContentSize() const {
    return {noIntrinsicMetric, 31};
}

void Slider::touchesBegan(const Touch& touch) {
    const Point at = touch.locationIn(*this);
    const Rect grab = thumbRect();
    const bool onThumb = at.x >= grab.minX() - grabMargin && at.x <= grab.maxX() + grabMargin &&
                         at.y >= grab.minY() - grabMargin && at.y <= grab.maxY() + grabMargin;
    if (!onThumb)
        return;
    dragging = true;
    grabOffset = at.x - grab.midX();
    valueAtGrab = current;
    setHighlighted(true);
}

void Slider::touchesMoved(const Touch& touch) {
    if (!dragging)
        return;
    const float moved = valueAtThumbCentre(touch.locationIn(*this).x - grabOffset);
    if (moved == current)
        return;
    current = moved;
    setNeedsDisplay();
    if (continuous)
        sendActions(ControlEvent::valueChanged);
}

void Slider::touchesEnded(const Touch& touch) {
    if (!dragging)
        return;
    touchesMoved(touch);
    dragging = false;
    setHighlighted(false);
    if (!continuous && current != valueAtGrab)
        sendActions(ControlEvent::valueChanged);
}

void Slider::touchesCancelled(const Touch&) {
    dragging = false;
    setHighlighted(false);
}

void Slider::drawContent(GraphicsContext& context) const {
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Rect knob = thumbRect();
    const double trackTop = (bounds().height() - trackHeight) / 2;
    const double radius = trackHeight / 2;
    QPainterPath whole;
    whole.addRoundedRect(QRectF(0, trackTop, bounds().width(), trackHeight), radius, radius);
    painter.setClipPath(whole);
    painter.fillRect(QRectF(0, trackTop, knob.midX(), trackHeight), toQColor(minimumTrack));
    painter.fillRect(QRectF(knob.midX(), trackTop, bounds().width() - knob.midX(), trackHeight),
                     toQColor(maximumTrack));
    painter.setClipping(false);
    // A faint shadow so that a white thumb still shows on a light track.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(
        QRectF(knob.minX() - 0.5, knob.minY() + 0.5, knob.width() + 1, knob.height() + 1));
    painter.setBrush(toQColor(thumb));
    painter.drawEllipse(QRectF(knob.minX(), knob.minY(), knob.width(), knob.height()));
    painter.restore();
}

} // namespace ui
