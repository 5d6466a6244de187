#pragma once

// Internal to the UI layer: the desktop window behind a ui::Window.

#include "platform/ui/Window.h"
#include "platform/ui/detail/WindowScale.h"

#include <QWidget>
#include <memory>

class QSinglePointEvent;

namespace ui {

// The Qt widget that shows a Window: it paints the hierarchy scaled to the widget's size and
// turns left-button mouse presses into touches. It opens as large as fits the available area of
// its screen and can be resized.
class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(Window& window);

    // Where the window's points are in the widget now.
    WindowScale scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fitToScreen();
    Point pointOf(const QSinglePointEvent* event) const;

    Window& window;
    // The desktop's frame (title bar, borders) is known only once the window manager has framed
    // the window; the first fit cannot count it, so the window is fitted again then, once.
    bool fittedWithFrame = false;
};

struct Window::Impl {
    explicit Impl(Window& owner) : window(owner) {}

    // Device pixels per point of the desktop window as it is now scaled (1 until it is shown).
    double pixelsPerPoint() const;
    void touchBegan(Point location);
    void touchMoved(Point location);
    void touchEnded(Point location);
    void wheelTurned(Point location, double deltaPoints);

    Window& window;
    std::unique_ptr<WindowWidget> widget;
    std::shared_ptr<View> touchedView;
};

} // namespace ui
