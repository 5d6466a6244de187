#include "platform/ui/Window.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WheelReceiver.h"
#include "platform/ui/detail/LayoutPass.h"
#include "platform/ui/detail/ViewPainter.h"
#include "platform/ui/detail/WindowImpl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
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
    return widget ? widget->devicePixelRatioF() * widget->scale().pixelsPerPoint() : 1.0;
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

namespace {

Size sizeOf(const QSize& size) {
    return {static_cast<double>(size.width()), static_cast<double>(size.height())};
}

QSize qSizeOf(Size size) {
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

} // namespace

WindowWidget::WindowWidget(Window& shown) : window(shown) {
    // Keys reach the window's first responder.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    fitToScreen();
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowWidget::fitToScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
        return;
    // Until the window manager has framed the window, its frame is its own size.
    const QSize frame = frameGeometry().size() - size();
    const QSize available = shownOn->availableGeometry().size() - frame;
    resize(qSizeOf(WindowScale::fittingSize(window.bounds().size, sizeOf(available))));
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (fittedWithFrame || frameGeometry().size() == size())
        return;
    fittedWithFrame = true;
    const QRect available = screen()->availableGeometry();
    if (frameGeometry().height() > available.height() ||
        frameGeometry().width() > available.width()) {
        fitToScreen();
        move(available.topLeft());
    }
}

WindowScale WindowWidget::scale() const {
    return {window.bounds().size, sizeOf(size())};
}

void WindowWidget::paintEvent(QPaintEvent*) {
    window.layoutIfNeeded();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const WindowScale mapping = scale();
    painter.translate(mapping.contentOrigin().x, mapping.contentOrigin().y);
    painter.scale(mapping.pixelsPerPoint(), mapping.pixelsPerPoint());
    const Size points = window.bounds().size;
    painter.setClipRect(QRectF(0, 0, points.width, points.height));
    detail::ViewPainter(painter, devicePixelRatioF() * mapping.pixelsPerPoint()).paint(window);
}

Point WindowWidget::pointOf(const QSinglePointEvent* event) const {
    return scale().pointAt({event->position().x(), event->position().y()});
}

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
    // their movement in pixels, which move the content as far on screen.
    const double points = event->pixelDelta().isNull()
                              ? event->angleDelta().y() / 3.0
                              : event->pixelDelta().y() / scale().pixelsPerPoint();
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
