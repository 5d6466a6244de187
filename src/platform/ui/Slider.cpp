/*
 * Draws and drives a horizontal slider. clampValue keeps the value within minimum..maximum after
 * each change, and thumbRect maps the value linearly onto the width left after the thumb's
 * diameter. A drag starts only on or near the thumb and keeps the finger's offset from the thumb
 * centre. It sends valueChanged on each move when continuous, else once at release if the value
 * differs from the value at grab.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {
namespace {

// The thumb can be caught a little outside its circle, as a finger would.
constexpr double grabMargin = 8;
// A faint shadow under the thumb, so that a white thumb still shows on a light track.
constexpr Color thumbShadow{0, 0, 0, 40.0 / 255};

} // namespace

Slider::Slider() = default;

void Slider::setValue(float value, bool) {
    current = value;
    clampValue();
}

void Slider::setMinimumValue(float value) {
    minimum = value;
    // Raising the minimum above the maximum pushes the maximum up with it: with a range of 0 to 1,
    // setting the minimum to 5 leaves both bounds and the value at 5.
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
    // For example, a 200-point width and a 28-point thumb leave 172 points of travel, and a value
    // a quarter of the way through the range puts the thumb's left edge at x 43.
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
    // This is the inverse of thumbRect, clamped, so a finger dragged past either end gives the
    // minimum or the maximum.
    const double share = std::clamp((x - thumbDiameter / 2) / travel, 0.0, 1.0);
    return minimum + static_cast<float>(share) * (maximum - minimum);
}

Size Slider::intrinsicContentSize() const {
    return {noIntrinsicMetric, 31};
}

void Slider::touchesBegan(const Touch& touch) {
    const Point at = touch.locationIn(*this);
    const Rect grab = thumbRect();
    // The thumb's rectangle is grown by the grab margin on every side; a touch outside it starts
    // no drag.
    const bool onThumb = at.x >= grab.minX() - grabMargin && at.x <= grab.maxX() + grabMargin &&
                         at.y >= grab.minY() - grabMargin && at.y <= grab.maxY() + grabMargin;
    if (!onThumb)
        return;
    dragging = true;
    // Keeping this offset stops the thumb from jumping to put its centre under the finger.
    grabOffset = at.x - grab.midX();
    valueAtGrab = current;
    setHighlighted(true);
}

void Slider::touchesMoved(const Touch& touch) {
    if (!dragging)
        return;
    const float moved = valueAtThumbCentre(touch.locationIn(*this).x - grabOffset);
    // An unchanged value neither redraws nor sends an action.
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
    // The release position is applied first, so the final value counts for both the continuous and
    // the end-of-drag report.
    touchesMoved(touch);
    dragging = false;
    setHighlighted(false);
    if (!continuous && current != valueAtGrab)
        sendActions(ControlEvent::valueChanged);
}

void Slider::touchesCancelled(const Touch&) {
    // Cancelling keeps whatever value the drag reached and sends nothing.
    dragging = false;
    setHighlighted(false);
}

void Slider::drawContent(GraphicsContext& context) const {
    const Rect knob = thumbRect();
    const double trackTop = (bounds().height() - trackHeight) / 2;
    context.save();
    // Clipping to the rounded track gives rounded ends to both coloured fills.
    context.clip(
        Path::roundedRect(makeRect(0, trackTop, bounds().width(), trackHeight), trackHeight / 2));
    // The minimum-track colour fills the track up to the thumb's centre, and the maximum-track
    // colour fills the rest.
    context.fillRect(makeRect(0, trackTop, knob.midX(), trackHeight), minimumTrack,
                     EdgeBlending::antialiased);
    context.fillRect(makeRect(knob.midX(), trackTop, bounds().width() - knob.midX(), trackHeight),
                     maximumTrack, EdgeBlending::antialiased);
    context.restore();
    // The shadow is one point larger and half a point lower than the thumb, and the thumb is drawn
    // over it.
    context.fillEllipse(
        makeRect(knob.minX() - 0.5, knob.minY() + 0.5, knob.width() + 1, knob.height() + 1),
        thumbShadow);
    context.fillEllipse(knob, thumb);
}

} // namespace ui
