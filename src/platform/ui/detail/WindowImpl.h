#pragma once

// Internal to the UI layer: the desktop window behind a ui::Window.

#include "platform/ui/Window.h"
#include "platform/ui/detail/WindowScale.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QSinglePointEvent;

namespace ui {

class TextInput;

// The Qt widget that shows a Window: it paints the hierarchy scaled to the widget's size, turns
// left-button mouse presses into touches, and hands key presses, input methods' text and pastes
// (Ctrl+V, the middle button) to the window's text input. It opens as large as fits the available
// area of its screen and can be resized.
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
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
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
    explicit Impl(Window& owner);

    // Device pixels per point of the desktop window as it is now scaled (1 until it is shown).
    double pixelsPerPoint() const;
    void touchBegan(Point location);
    void touchMoved(Point location);
    void touchEnded(Point location);
    void wheelTurned(Point location, double deltaPoints);

    // The first responder when it takes text.
    TextInput* textInput() const;
    // Hands desktop text to the text input, without its control characters; with
    // `lineBreaksAsSpaces` (pasted text) line breaks and tabs become spaces instead.
    void insertText(const QString& text, bool lineBreaksAsSpaces);
    // The middle button: the text input under the pointer takes the desktop's selection.
    void pasteSelection(Point location);
    // Tells the desktop's input method whether text is taken now and where the caret is.
    void updateInputMethod();
    // The text input's caret in the desktop window's pixels.
    QRectF caretInWidget() const;

    Window& window;
    std::unique_ptr<WindowWidget> widget;
    std::shared_ptr<View> touchedView;
    // The X selection, which the middle button pastes. The test driver stands in for it where the
    // platform has none (offscreen).
    std::function<QString()> selectionText;
};

} // namespace ui
