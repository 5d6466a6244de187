#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;
class ViewController;
class Window;

// A picture of a window as it is painted.
class Screenshot {
public:
    Screenshot();
    ~Screenshot();
    Screenshot(Screenshot&&) noexcept;
    Screenshot& operator=(Screenshot&&) noexcept;

    // The colour of the pixel under a point of the window.
    Color colorAt(Point point) const;
    bool savePng(const std::string& path) const;
    Size sizeInPixels() const;

    struct Impl;

private:
    friend class TestDriver;
    std::unique_ptr<Impl> impl;
};

// Works a window the way a user would, for tests and benchmarks: mouse presses go through the
// window's own input path, time moves on the run loop's virtual clock (call
// core::RunLoop::useVirtualClock() first), and the window is painted offscreen on demand
// (QT_QPA_PLATFORM=offscreen). Main thread only.
class TestDriver {
public:
    // The phone whose screen windows fill; call before the window is made.
    static void useScreen(Size size, EdgeInsets safeAreaInsets);

    // Shows `root` in a new window on the main screen.
    explicit TestDriver(std::shared_ptr<ViewController> root);
    // Works a window made elsewhere (by a scene delegate); shows it if it is not shown yet.
    explicit TestDriver(std::shared_ptr<Window> window);
    ~TestDriver();

    Window& window() const { return *shown; }

    // The window opens at one pixel a point; this resizes its desktop window (in logical pixels),
    // which then shows its points at the scale that fits. Taps and the wheel still take points.
    void resizeWindow(Size pixels);
    // Where a point of the window is shown in its desktop window now.
    Point pixelAt(Point point) const;

    // Runs the window's layout pass if anything changed since the last.
    void layout();

    // Press and release at the centre of a view on screen, or at a point of the window.
    void tap(const View& view);
    void tap(Point point);
    // A touch held down: press, then advance the clock or move, then release.
    void press(Point point);
    void press(const View& view);
    void moveTo(Point point);
    void release();

    // A turn of the mouse wheel over a point; `deltaPoints` > 0 turns it away from the user
    // (the content moves down).
    void scrollWheel(Point point, double deltaPoints);
    // Key presses, sent to the window: one for each character (code point) of `text`, as the
    // desktop sends them, or the return or backspace key.
    void typeText(const std::string& text);
    void pressReturn();
    void pressBackspace();
    // Text an input method commits (a composed character, a chosen candidate).
    void commitInputMethodText(const std::string& text);
    // Ctrl+V: pastes the desktop's clipboard.
    void pressPaste();
    // The middle button at a point of the window, pasting the desktop's selection, which this
    // stands in for (the offscreen platform has none).
    void middleClick(Point point, const std::string& selection);
    // Whether the window accepts input methods now and, if so, the caret's rectangle it gives
    // them, in the desktop window's pixels.
    std::optional<Rect> inputMethodCaret() const;

    // Moves the virtual clock (timers, fades, transitions together), then lays out.
    void advance(double seconds);

    Rect frameInWindow(const View& view);
    Point centerInWindow(const View& view);

    // Lays out and paints the window at `pixelsPerPoint`.
    Screenshot screenshot(double pixelsPerPoint = 1);
    // What the desktop window shows at its size now: colorAt takes its pixels, not points.
    Screenshot desktopWindowPicture();

private:
    void showAtOnePixelAPoint();
    void sendMouse(int type, Point point);
    std::shared_ptr<Window> shown;
    Point lastPoint;
};

} // namespace ui
