/*
 * Keeps the view tree. Each view holds its subviews by shared_ptr and its parent by raw pointer,
 * and frames are in the parent's coordinates. Changes to a frame, the hierarchy or the appearance
 * mark the owning window as needing layout and request a repaint; both do nothing outside a
 * window, and Layer's setters do the same for their owner. A touch goes to a view's gesture
 * recognisers and bubbles to the parent only when the view has none. Removing a subview drops
 * every ancestor's constraints that refer to anything in the removed subtree.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/LayoutPass.h"

#include <algorithm>

namespace ui {

void Layer::setCornerRadius(double points) {
    radius = points;
    owner.setNeedsDisplay();
}

void Layer::setBorderWidth(double points) {
    width = points;
    owner.setNeedsDisplay();
}

void Layer::setBorderColor(Color color) {
    colour = color;
    owner.setNeedsDisplay();
}

void Layer::setShadowOpacity(double opacity) {
    shadowAlpha = opacity;
    owner.setNeedsDisplay();
}

void Layer::setShadowRadius(double points) {
    shadowBlur = points;
    owner.setNeedsDisplay();
}

void Layer::setShadowOffset(Size offset) {
    shadowShift = offset;
    owner.setNeedsDisplay();
}

View::View() = default;

View::View(Rect frame) : frameRect(frame) {
}

View::~View() {
    // Children may live on through other owners, so their parent pointers are cleared rather than
    // left pointing at a freed view.
    for (const auto& child : children)
        child->parent = nullptr;
    for (const auto& installed : constraints)
        installed->installed = false;
}

void View::resizeFollowingSubviews(Size grown) {
    for (const auto& child : children) {
        // Only children that translate their autoresizing mask follow. With a flexible width, a
        // parent grown from 100 to 150 wide widens the child by 50, and the child's setFrame may
        // resize its own children in turn.
        if (!child->autoresizingConstraints || child->resizingMask == AutoresizingMask::none)
            continue;
        Rect followed = child->frameRect;
        if (child->resizingMask & AutoresizingMask::flexibleWidth)
            followed.size.width += grown.width;
        if (child->resizingMask & AutoresizingMask::flexibleHeight)
            followed.size.height += grown.height;
        child->setFrame(followed);
    }
}

void View::setFrame(Rect frame) {
    // An unchanged frame schedules no layout and no repaint.
    if (frame == frameRect)
        return;
    const bool resized = frame.size != frameRect.size;
    // Computed before frameRect is overwritten, and negative when the view shrinks.
    const Size grown{frame.width() - frameRect.width(), frame.height() - frameRect.height()};
    frameRect = frame;
    if (resized) {
        needsLayoutFlag = true;
        resizeFollowingSubviews(grown);
    }
    // Moving a view moves everything placed relative to it.
    markWindowNeedsLayout();
    setNeedsDisplay();
}

Point View::convert(Point point, const View* other) const {
    // Adds the origins up to the root to reach window coordinates, then subtracts the other view's
    // chain; a null other leaves the point in window coordinates. For example, a point (5, 5) in a
    // view at (10, 20), whose root sits at (0, 0), gives (15, 25).
    for (const View* view = this; view != nullptr; view = view->parent) {
        point.x += view->frameRect.origin.x;
        point.y += view->frameRect.origin.y;
    }
    for (const View* view = other; view != nullptr; view = view->parent) {
        point.x -= view->frameRect.origin.x;
        point.y -= view->frameRect.origin.y;
    }
    return point;
}

Rect View::convert(Rect rect, const View* other) const {
    return {convert(rect.origin, other), rect.size};
}

void View::addSubview(std::shared_ptr<View> view) {
    if (!view || view.get() == this)
        return;
    if (view->parent == this) {
        auto found = std::find(children.begin(), children.end(), view);
        // Re-adding an existing subview moves it to the end, where hit testing tries it first.
        std::rotate(found, found + 1, children.end());
    } else {
        // Detaching from any previous parent first also drops the constraints there that reach
        // this view.
        view->removeFromSuperview();
        view->parent = this;
        children.push_back(view);
        view->needsLayoutFlag = true;
    }
    needsLayoutFlag = true;
    markWindowNeedsLayout();
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    if (parent == nullptr)
        return;
    View* oldParent = parent;
    oldParent->setNeedsDisplay();
    // Constraints live on ancestors and may name any view under the removed one, so every ancestor
    // up to the root is checked.
    for (View* ancestor = oldParent; ancestor != nullptr; ancestor = ancestor->parent) {
        ancestor->dropConstraintsReaching(*this);
    }
    // Keeps this view alive until it is detached, even if the superview held the last reference.
    auto self = shared_from_this();
    auto& siblings = oldParent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    parent = nullptr;
    oldParent->needsLayoutFlag = true;
    oldParent->markWindowNeedsLayout();
}

void View::dropConstraintsReaching(const View& removed) {
    auto reaches = [&removed](const LayoutItem* item) {
        // An item counts when its owning view is the removed view or lies inside it.
        return item != nullptr &&
               const_cast<LayoutItem*>(item)->owningView().isDescendantOf(removed);
    };
    std::erase_if(constraints, [&](const std::shared_ptr<detail::InstalledConstraint>& entry) {
        if (!reaches(entry->definition.firstItem) && !reaches(entry->definition.secondItem)) {
            return false;
        }
        entry->installed = false;
        return true;
    });
}

bool View::isDescendantOf(const View& ancestor) const {
    for (const View* view = this; view != nullptr; view = view->parent) {
        if (view == &ancestor)
            return true;
    }
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    // Null unless the root of the tree is a Window.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::setBackgroundColor(Color color) {
    background = color;
    setNeedsDisplay();
}

Color View::tintColor() const {
    // The nearest view with its own tint decides, starting with this one.
    for (const View* view = this; view != nullptr; view = view->parent) {
        if (view->hasOwnTint)
            return view->tint;
    }
    return palette::systemBlue;
}

void View::setTintColor(Color color) {
    hasOwnTint = true;
    tint = color;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode contentMode) {
    mode = contentMode;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clipsToBounds) {
    clips = clipsToBounds;
    setNeedsDisplay();
}

void View::setTransformScale(double scale) {
    drawnScale = scale;
    setNeedsDisplay();
}

void View::setHidden(bool isHidden) {
    // Setting the same visibility again schedules no repaint.
    if (hidden == isHidden)
        return;
    hidden = isHidden;
    setNeedsDisplay();
}

void View::setNeedsDisplay() {
    if (Window* window = this->window())
        window->requestRepaint();
}

View* View::hitTest(Point point) {
    // A hidden or non-interactive view, or a point outside its bounds, rules out its whole
    // subtree.
    if (hidden || !interactive || !pointInside(point))
        return nullptr;
    // Children are tried from last to first, so the most recently added one wins. The point is
    // shifted into each child's coordinates by that child's frame origin.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const Rect frame = (*child)->frameRect;
        if (View* hit = (*child)->hitTest({point.x - frame.minX(), point.y - frame.minY()})) {
            return hit;
        }
    }
    return this;
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    // The recogniser keeps a raw back pointer to this view.
    recognizer->attachedView = this;
    recognizers.push_back(std::move(recognizer));
}

// Gives a touch to the view's recognisers, if it has any: a copy of the list, and the view kept
// alive, since a recogniser's action may take the view away.
template <class Handler> bool View::recognise(const Touch& touch, Handler handler) {
    if (recognizers.empty())
        return false;
    const auto self = shared_from_this();
    const auto watching = recognizers;
    for (const auto& recognizer : watching)
        ((*recognizer).*handler)(touch);
    return true;
}

void View::touchesBegan(const Touch& touch) {
    // A view with any recogniser consumes the touch, even if no recogniser acts on it; otherwise
    // the touch bubbles to the parent.
    if (!recognise(touch, &GestureRecognizer::touchesBegan) && parent != nullptr)
        parent->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch) {
    if (!recognise(touch, &GestureRecognizer::touchesMoved) && parent != nullptr)
        parent->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch) {
    if (!recognise(touch, &GestureRecognizer::touchesEnded) && parent != nullptr)
        parent->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch) {
    if (!recognise(touch, &GestureRecognizer::touchesCancelled) && parent != nullptr)
        parent->touchesCancelled(touch);
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    autoresizingConstraints = translates;
    markWindowNeedsLayout();
}

EdgeInsets View::safeAreaInsets() const {
    const Window* window = this->window();
    if (window == nullptr)
        return {};
    const EdgeInsets windowInsets = window->windowSafeAreaInsets();
    const Rect inWindow = convert(bounds(), nullptr);
    const Rect windowBounds = window->bounds();
    auto clamp = [](double value, double limit) {
        return std::clamp(value, 0.0, limit);
    };
    // Each inset is how far the window's safe-area edge reaches into this view, clamped between 0
    // and the view's size. With a top inset of 20, a view at y 10 gets 10. With a window 800 high,
    // a bottom inset of 34 and the view ending at 790, it gets 24.
    return {
        clamp(windowInsets.top - inWindow.minY(), inWindow.height()),
        clamp(windowInsets.left - inWindow.minX(), inWindow.width()),
        clamp(inWindow.maxY() - (windowBounds.height() - windowInsets.bottom), inWindow.height()),
        clamp(inWindow.maxX() - (windowBounds.width() - windowInsets.right), inWindow.width())};
}

void View::invalidateIntrinsicContentSize() {
    markWindowNeedsLayout();
}

void View::setNeedsLayout() {
    needsLayoutFlag = true;
    markWindowNeedsLayout();
}

void View::layoutIfNeeded() {
    View* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    // Outside a window, a one-off pass runs over the detached tree at the default pixel scale.
    if (auto* window = dynamic_cast<Window*>(root)) {
        window->runLayoutPasses();
    } else {
        detail::LayoutPass(*root, Window::defaultPixelScale()).run();
    }
}

void View::markWindowNeedsLayout() {
    if (Window* window = this->window())
        window->markNeedsLayout();
}

void View::drawContent(GraphicsContext&) const {
}

Point Touch::locationIn(const View& view) const {
    // The view's origin in window coordinates is subtracted from the touch's window position.
    const Point viewOrigin = view.convert(Point{0, 0}, nullptr);
    return {windowLocation.x - viewOrigin.x, windowLocation.y - viewOrigin.y};
}

} // namespace ui
