#pragma once

namespace ui {

// An sRGB colour with alpha, each component 0..1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color blueColor() { return {0, 0, 1, 1}; }
    // Behind a screen's content in the light appearance, which the app runs in.
    static constexpr Color systemBackgroundColor() { return {1, 1, 1, 1}; }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace ui
