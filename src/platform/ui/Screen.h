#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The screen the app's window fills. On a desktop it is the size of the phone the app was made
// for: 390 x 844 points, of which 47 at the top and 34 at the bottom are outside the safe area.
// Its scale is the phone's pixels per point, the grid layout places views on. Main thread.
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
