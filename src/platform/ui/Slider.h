#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A horizontal slider: a track from minimumValue (left) to maximumValue (right) and a round
// thumb at the value. The value is kept within the range: setting it, or a bound that leaves it
// outside, moves it to the nearer bound. A touch that begins on the thumb drags it; every change
// of value during the drag sends valueChanged while the slider is continuous (the default),
// else one at the end of a drag that changed it. Its intrinsic height is 31 points; the track is
// centred in its height.
class Slider : public Control {
public:
    static constexpr double thumbDiameter = 28;
    static constexpr double trackHeight = 4;

    Slider();

    float value() const { return current; }
    // Moves the thumb at once; `animated` is accepted for the callers' sake.
    void setValue(float value, bool animated);
    float minimumValue() const { return minimum; }
    void setMinimumValue(float value);
    float maximumValue() const { return maximum; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous; }
    void setContinuous(bool isContinuous) { continuous = isContinuous; }

    Color minimumTrackTintColor() const { return minimumTrack; }
    void setMinimumTrackTintColor(Color color);
    Color maximumTrackTintColor() const { return maximumTrack; }
    void setMaximumTrackTintColor(Color color);
    Color thumbTintColor() const { return thumb; }
    void setThumbTintColor(Color color);

    // Where the thumb is drawn, in the slider's bounds.
    Rect thumbRect() const;

    Size intrinsicContentSize() const override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    void clampValue();
    float valueAtThumbCentre(double x) const;

    float current = 0;
    float minimum = 0;
    float maximum = 1;
    bool continuous = true;
    Color minimumTrack = Color::blueColor();
    Color maximumTrack = {0.47, 0.47, 0.5, 0.32};
    Color thumb = Color::whiteColor();

    bool dragging = false;
    double grabOffset = 0;
    float valueAtGrab = 0;
};

} // namespace ui
