#include "platform/ui/Window.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewPainter.h"
#include "platform/ui/WheelReceiver.h"
#include "platform/ui/WindowImpl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

namespace ui {
namespace {

// Layout passes settle in two or three rounds (constraints, then views that place their own
// subviews, then constraints inside those); more means views keep moving each other.
constexpr int maximumLayoutRounds = 8;

void tellControllersLaidOut(View& view) {
    if (ViewController* controller = view.viewController())
        controller->viewDidLayoutSubviews();
    const auto children = view.subviews();
    for (const auto& child : children)
        tellControllersLaidOut(*child);
}

} // namespace

Window::Window(Rect frame) : View(frame), impl(std::make_unique<Impl>(*this)) {
}

Window::~Window() {
    // The content goes while the desktop window still exists: a controller that presents a sheet
    // takes it off the window as it goes, which asks the window to repaint.
    root.reset();
}

void Window::setRootViewController(std::shared_ptr<ViewController> rootController) {
    if (root)
        root->view()->removeFromSuperview();
    root = std::move(rootController);
    if (!root)
        return;
    const auto& view = root->view();
    view->setFrame(bounds());
    addSubview(view);
    if (visible)
        root->viewWillAppear(false);
}

void Window::makeKeyAndVisible() {
    if (visible)
        return;
    visible = true;
    if (root)
        root->viewWillAppear(false);
    impl->widget = std::make_unique<WindowWidget>(*this);
    impl->widget->show();
}

EdgeInsets Window::windowSafeAreaInsets() const {
    return Screen::main().safeAreaInsets();
}

double Window::defaultPixelScale() {
    return Screen::main().scale();
}

void Window::markNeedsLayout() {
    needsLayout = true;
    requestRepaint();
}

void Window::requestRepaint() {
    if (impl->widget)
        impl->widget->update();
}

void Window::runLayoutPasses() {
    if (!needsLayout)
        return;
    for (int round = 0; round < maximumLayoutRounds && needsLayout; ++round) {
        needsLayout = false;
        detail::LayoutPass(*this, defaultPixelScale()).run();
    }
    tellControllersLaidOut(*this);
}

double Window::Impl::pixelsPerPoint() const {
    return widget ? widget->devicePixelRatioF() : 1.0;
}

void Window::Impl::touchBegan(Point location) {
    if (touchedView)
        return;
    window.layoutIfNeeded();
    View* hit = window.hitTest(location);
    if (hit == nullptr)
        return;
    touchedView = hit->shared_from_this();
    touchedView->touchesBegan(Touch(location, *touchedView));
}

void Window::Impl::touchMoved(Point location) {
    if (touchedView)
        touchedView->touchesMoved(Touch(location, *touchedView));
}

void Window::Impl::touchEnded(Point location) {
    if (!touchedView)
        return;
    // Cleared first: the handler may start the next touch (a test tapping from inside one).
    const auto view = std::move(touchedView);
    touchedView.reset();
    view->touchesEnded(Touch(location, *view));
}

void Window::Impl::wheelTurned(Point location, double deltaPoints) {
    window.layoutIfNeeded();
    for (View* view = window.hitTest(location); view != nullptr; view = view->superview()) {
        if (auto* receiver = dynamic_cast<WheelReceiver*>(view)) {
            const auto keptAlive = view->shared_from_this();
            receiver->scrollWheel(location, deltaPoints);
            return;
        }
    }
}

WindowWidget::WindowWidget(Window& shown) : window(shown) {
    // Keys reach the window's first responder.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    const Size size = window.bounds().size;
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowWidget::paintEvent(QPaintEvent*) {
    window.layoutIfNeeded();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    detail::ViewPainter(painter, devicePixelRatioF()).paint(window);
}

namespace {

Point pointOf(const QSinglePointEvent* event) {
    return {event->position().x(), event->position().y()};
}

} // namespace

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        window.implementation().touchBegan(pointOf(event));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        window.implementation().touchMoved(pointOf(event));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        window.implementation().touchEnded(pointOf(event));
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    // A wheel notch (15 degrees, 120 eighths) moves the content by 40 points; touchpads give
    // their movement in pixels, which are points here.
    const double points =
        event->pixelDelta().isNull() ? event->angleDelta().y() / 3.0 : event->pixelDelta().y();
    window.implementation().wheelTurned(pointOf(event), points);
    event->accept();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    auto* input = dynamic_cast<TextInput*>(window.firstResponder());
    if (input == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto keptAlive = window.firstResponder()->shared_from_this();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        input->insertReturn();
        break;
    case Qt::Key_Backspace:
        input->deleteBackward();
        break;
    default:
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            input->insertText(event->text().toStdString());
        break;
    }
    event->accept();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    core::RunLoop::main().quit(0);
}

} // namespace ui
