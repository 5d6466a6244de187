/*
 * Holds the one main Screen. main() makes it on first use at 390 x 763 points with no insets
 * unless setMain chose another.
 */
#include "platform/ui/Screen.h"

namespace ui {
namespace {

Screen*& mainScreen() {
    static Screen* screen = nullptr;
    return screen;
}

} // namespace

Screen& Screen::main() {
    if (mainScreen() == nullptr)
        setMain({390, 763}, {});
    return *mainScreen();
}

void Screen::setMain(Size size, EdgeInsets safeAreaInsets) {
    delete mainScreen();
    mainScreen() = new Screen(size, safeAreaInsets);
}

} // namespace ui
