#pragma once

namespace ui {

class Touch;
class View;

// Watches the touches of the view it is added to (View::addGestureRecognizer) and acts on the
// gestures it recognises. A view with recognisers gives them the touches that reach it (those
// that began in it or in a subview that did not handle them) instead of passing them to its
// superview; a subview that handles its touches (a control) keeps them. Main thread only.
class GestureRecognizer {
public:
    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // The view it was added to; null before.
    View* view() const { return attachedView; }

    virtual void touchesBegan(const Touch& touch) = 0;
    virtual void touchesMoved(const Touch& touch) = 0;
    virtual void touchesEnded(const Touch& touch) = 0;
    virtual void touchesCancelled(const Touch& touch) = 0;

private:
    friend class View;
    View* attachedView = nullptr;
};

} // namespace ui
