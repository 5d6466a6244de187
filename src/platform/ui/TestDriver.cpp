/*
 * Drives a Window through the Qt widget events a desktop would send. Mouse, wheel, key and
 * input-method events go synchronously to the window's widget through QCoreApplication::sendEvent,
 * after points are mapped to the widget's pixels. The driver shares ownership of the window, and
 * each mouse press or move records its point so release lets go there. Screenshots wrap a QImage,
 * either painted by ViewPainter at a chosen scale or grabbed from the widget at its current size.
 */
#include "platform/ui/TestDriver.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/ViewPainter.h"
#include "platform/ui/detail/WindowImpl.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ui {

struct Screenshot::Impl {
    QImage image;
};

Screenshot::Screenshot() : impl(std::make_unique<Impl>()) {
}
Screenshot::~Screenshot() = default;
Screenshot::Screenshot(Screenshot&&) noexcept = default;
Screenshot& Screenshot::operator=(Screenshot&&) noexcept = default;

// Points scale by the image's device pixel ratio and truncate: at ratio 2, point (10.6, 3.2) reads
// pixel (21, 6).
Color Screenshot::colorAt(Point point) const {
    const double scale = impl->image.devicePixelRatio();
    const QColor pixel = impl->image.pixelColor(static_cast<int>(point.x * scale),
                                                static_cast<int>(point.y * scale));
    return {pixel.redF(), pixel.greenF(), pixel.blueF(), pixel.alphaF()};
}

bool Screenshot::savePng(const std::string& path) const {
    return impl->image.save(QString::fromStdString(path), "PNG");
}

Size Screenshot::sizeInPixels() const {
    return {static_cast<double>(impl->image.width()), static_cast<double>(impl->image.height())};
}

void TestDriver::useScreen(Size size, EdgeInsets safeAreaInsets) {
    Screen::setMain(size, safeAreaInsets);
}

// The window takes the main screen's bounds, so useScreen must come before this.
TestDriver::TestDriver(std::shared_ptr<ViewController> root)
    : shown(std::make_shared<Window>(Screen::main().bounds())) {
    shown->setRootViewController(std::move(root));
    showAtOnePixelAPoint();
}

TestDriver::TestDriver(std::shared_ptr<Window> window) : shown(std::move(window)) {
    showAtOnePixelAPoint();
}

// Whatever screen the tests run on, a point is one pixel unless a test resizes the window.
void TestDriver::showAtOnePixelAPoint() {
    shown->makeKeyAndVisible();
    // The widget is resized to the window's size in points, read as pixels, giving one pixel a
    // point.
    const Size points = shown->bounds().size;
    resizeWindow(points);
}

void TestDriver::resizeWindow(Size pixels) {
    QWidget* widget = shown->implementation().widget.get();
    widget->resize(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

Point TestDriver::pixelAt(Point point) const {
    return shown->implementation().widget->scale().pixelAt(point);
}

TestDriver::~TestDriver() = default;

void TestDriver::layout() {
    shown->layoutIfNeeded();
}

void TestDriver::sendMouse(int type, Point point) {
    // Recorded so release() lets go where the last press or move was.
    lastPoint = point;
    const auto eventType = static_cast<QEvent::Type>(type);
    // Held buttons are those after the event: press and move hold the left button, release holds
    // none. The changed button is left, except for a move, which names none.
    const Qt::MouseButtons held =
        eventType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = eventType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QWidget* widget = shown->implementation().widget.get();
    const Point pixel = pixelAt(point);
    const QPointF local(pixel.x, pixel.y);
    QMouseEvent event(eventType, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void TestDriver::tap(const View& view) {
    tap(centerInWindow(view));
}

void TestDriver::tap(Point point) {
    press(point);
    release();
}

void TestDriver::press(Point point) {
    sendMouse(QEvent::MouseButtonPress, point);
}

void TestDriver::press(const View& view) {
    press(centerInWindow(view));
}

void TestDriver::moveTo(Point point) {
    sendMouse(QEvent::MouseMove, point);
}

void TestDriver::release() {
    sendMouse(QEvent::MouseButtonRelease, lastPoint);
}

void TestDriver::scrollWheel(Point point, double deltaPoints) {
    QWidget* widget = shown->implementation().widget.get();
    const Point pixel = pixelAt(point);
    const QPointF local(pixel.x, pixel.y);
    // The pixel delta is deltaPoints and the angle delta three times it, each truncated toward
    // zero: 2.5 gives 2 and 7.
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(0, static_cast<int>(deltaPoints)),
                      QPoint(0, static_cast<int>(deltaPoints * 3)), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

namespace {

// Each key is a press followed by its release, both delivered at once with the same modifiers and
// text.
void sendKey(QWidget* widget, int key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

void TestDriver::typeText(const std::string& text) {
    // A character beyond the first plane is one key event holding both its UTF-16 halves.
    for (const char32_t character : QString::fromStdString(text).toUcs4()) {
        // The key code is the code point itself, and the event's text is that one character.
        sendKey(shown->implementation().widget.get(), static_cast<int>(character),
                QString::fromUcs4(&character, 1));
    }
}

void TestDriver::commitInputMethodText(const std::string& text) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(text));
    QCoreApplication::sendEvent(shown->implementation().widget.get(), &event);
}

void TestDriver::pressPaste() {
    sendKey(shown->implementation().widget.get(), Qt::Key_V, QStringLiteral("\x16"),
            Qt::ControlModifier);
}

void TestDriver::middleClick(Point point, const std::string& selection) {
    Window::Impl& impl = shown->implementation();
    // Replaces the window's selection source so the middle-button paste reads `selection`; the
    // replacement stays after this call.
    impl.selectionText = [text = QString::fromStdString(selection)] {
        return text;
    };
    QWidget* widget = impl.widget.get();
    const Point pixel = pixelAt(point);
    const QPointF local(pixel.x, pixel.y);
    // The press holds the middle button and the release holds none.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton;
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::MiddleButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

std::optional<Rect> TestDriver::inputMethodCaret() const {
    QWidget* widget = shown->implementation().widget.get();
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(widget, &query);
    // Gives nothing unless both the widget's attribute and its answer to the query say input
    // methods are on.
    if (!widget->testAttribute(Qt::WA_InputMethodEnabled) || !query.value(Qt::ImEnabled).toBool())
        return std::nullopt;
    const QRectF caret = query.value(Qt::ImCursorRectangle).toRectF();
    return makeRect(caret.x(), caret.y(), caret.width(), caret.height());
}

void TestDriver::pressReturn() {
    sendKey(shown->implementation().widget.get(), Qt::Key_Return, QStringLiteral("\r"));
}

void TestDriver::pressBackspace() {
    sendKey(shown->implementation().widget.get(), Qt::Key_Backspace, QStringLiteral("\b"));
}

void TestDriver::advance(double seconds) {
    // Layout follows so changes made by timers are placed before a test looks.
    core::RunLoop::main().advance(seconds);
    layout();
}

Rect TestDriver::frameInWindow(const View& view) {
    // Layout first, so the frame reflects pending changes.
    layout();
    return view.convert(view.bounds(), nullptr);
}

Point TestDriver::centerInWindow(const View& view) {
    return frameInWindow(view).center();
}

Screenshot TestDriver::screenshot(double pixelsPerPoint) {
    layout();
    Screenshot shot;
    // Painted at pixelsPerPoint whatever the desktop window's size.
    shot.impl->image = detail::ViewPainter::renderWindow(*shown, pixelsPerPoint);
    return shot;
}

Screenshot TestDriver::desktopWindowPicture() {
    Screenshot shot;
    QImage image = shown->implementation().widget->grab().toImage();
    // A ratio of 1 makes colorAt read the grabbed pixels directly.
    image.setDevicePixelRatio(1);
    shot.impl->image = std::move(image);
    return shot;
}

} // namespace ui
