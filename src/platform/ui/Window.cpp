#include "platform/ui/Window.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewPainter.h"
#include "platform/ui/WindowImpl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>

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

Window::~Window() = default;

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

WindowWidget::WindowWidget(Window& shown) : window(shown) {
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

Point pointOf(const QMouseEvent* event) {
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

void WindowWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    core::RunLoop::main().quit(0);
}

} // namespace ui
