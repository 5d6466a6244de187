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

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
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

// Desktop text as a one-line field takes it: whole characters without control characters (what
// Escape, Delete or Tab type), pasted line breaks and tabs as spaces.
std::string fieldText(QString text, bool lineBreaksAsSpaces) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(unit);
            kept.append(text.at(++i));
        } else if (unit.category() != QChar::Other_Control && !unit.isSurrogate()) {
            kept.append(unit);
        } else if (lineBreaksAsSpaces && (unit == u'\n' || unit == u'\r' || unit == u'\t')) {
            kept.append(u' ');
        }
    }
    return kept.toStdString();
}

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

void Window::setFirstResponder(const std::shared_ptr<View>& view) {
    responder = view;
    impl->updateInputMethod();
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

Window::Impl::Impl(Window& owner)
    : window(owner),
      selectionText([] { return QGuiApplication::clipboard()->text(QClipboard::Selection); }) {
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

TextInput* Window::Impl::textInput() const {
    return dynamic_cast<TextInput*>(window.firstResponder());
}

void Window::Impl::insertText(const QString& text, bool lineBreaksAsSpaces) {
    TextInput* input = textInput();
    if (input == nullptr)
        return;
    const std::string kept = fieldText(text, lineBreaksAsSpaces);
    if (kept.empty())
        return;
    const auto keptAlive = window.firstResponder()->shared_from_this();
    input->insertText(kept);
    updateInputMethod();
}

void Window::Impl::pasteSelection(Point location) {
    window.layoutIfNeeded();
    for (View* view = window.hitTest(location); view != nullptr; view = view->superview()) {
        if (auto* input = dynamic_cast<TextInput*>(view)) {
            const auto keptAlive = view->shared_from_this();
            if (input->becomeFirstResponder())
                insertText(selectionText(), true);
            return;
        }
    }
}

void Window::Impl::updateInputMethod() {
    if (!widget)
        return;
    const bool takesText = textInput() != nullptr;
    // Setting the attribute tells the input method of a focused widget at once.
    if (widget->testAttribute(Qt::WA_InputMethodEnabled) != takesText)
        widget->setAttribute(Qt::WA_InputMethodEnabled, takesText);
    if (takesText && widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

QRectF Window::Impl::caretInWidget() const {
    const TextInput* input = textInput();
    if (input == nullptr || !widget)
        return {};
    const Rect caret = window.firstResponder()->convert(input->caretRect(), nullptr);
    const WindowScale mapping = widget->scale();
    const Point topLeft = mapping.pixelAt({caret.minX(), caret.minY()});
    const Point bottomRight = mapping.pixelAt({caret.maxX(), caret.maxY()});
    return {QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y)};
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
    // As in the desktop's own fields, the middle button pastes the selection where it is let go.
    if (event->button() == Qt::MiddleButton)
        window.implementation().pasteSelection(pointOf(event));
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
    Window::Impl& impl = window.implementation();
    TextInput* input = impl.textInput();
    if (input == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto keptAlive = window.firstResponder()->shared_from_this();
    // Ctrl and Ctrl+Shift make shortcuts, not text; AltGr, which some keyboards send as Ctrl+Alt,
    // types characters.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shortcut =
        modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->matches(QKeySequence::Paste)) {
        impl.insertText(QGuiApplication::clipboard()->text(QClipboard::Clipboard), true);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        input->insertReturn();
    } else if (event->key() == Qt::Key_Backspace) {
        input->deleteBackward();
        impl.updateInputMethod();
    } else if (!shortcut) {
        impl.insertText(event->text(), false);
    }
    event->accept();
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only what the input method commits is taken: the field shows no text being composed, and
    // has no surrounding text for the method to replace.
    window.implementation().insertText(event->commitString(), false);
    event->accept();
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    const Window::Impl& impl = window.implementation();
    switch (query) {
    case Qt::ImEnabled:
        return impl.textInput() != nullptr;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return impl.caretInWidget();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    core::RunLoop::main().quit(0);
}

} // namespace ui
