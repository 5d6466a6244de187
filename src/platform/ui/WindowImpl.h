#pragma once

// Internal to the UI layer: the desktop window behind a ui::Window.

#include "platform/ui/Window.h"

#include <QWidget>
#include <memory>

namespace ui {

// The Qt widget that shows a Window: it paints the hierarchy and turns left-button mouse
// presses into touches.
class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(Window& window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Window& window;
};

struct Window::Impl {
    explicit Impl(Window& owner) : window(owner) {}

    // Device pixels per point of the desktop window (1 until it is shown).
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
