#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The screen the app's window is laid out on, in points: on a desktop, the safe area of the phone
// the app was made for, 390 x 763 points, with no unsafe edges (no status bar or home indicator
// to keep clear of). The desktop window shows these points at whatever scale fits it. Its scale
// is the phone's pixels per point, the grid layout places views on. Main thread.
class Screen {
public:
    static Screen& main();

    // Tests and benchmarks choose another phone before any window is made.
    static void setMain(Size size, EdgeInsets safeAreaInsets);

    Rect bounds() const { return {{0, 0}, screenSize}; }
    EdgeInsets safeAreaInsets() const { return insets; }
    double scale() const { return 3; }

private:
    Screen(Size size, EdgeInsets safeAreaInsets) : screenSize(size), insets(safeAreaInsets) {}
    Size screenSize;
    EdgeInsets insets;
};

} // namespace ui
