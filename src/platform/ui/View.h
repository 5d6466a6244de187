#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/Transition.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class GraphicsContext;
class Touch;
class ViewController;
class Window;

namespace detail {
struct InstalledConstraint;
struct RunningTransition;
class LayoutPass;
class ViewPainter;
class TransitionDriver;
} // namespace detail

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill };

// Which of a view's dimensions follow its superview's when the superview is resized (views that
// translate their autoresizing mask only): each grows or shrinks by as much as the superview's.
enum class AutoresizingMask : unsigned { none = 0, flexibleWidth = 1, flexibleHeight = 2 };
constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
    return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(AutoresizingMask a, AutoresizingMask b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class View;

// How a view's rectangle is drawn: rounded corners (which also round the clip of a view that
// clips to its bounds), a border drawn above the subviews and a soft shadow beneath the view.
class Layer {
public:
    explicit Layer(View& view) : owner(view) {}
    double cornerRadius() const { return radius; }
    void setCornerRadius(double points);
    double borderWidth() const { return width; }
    void setBorderWidth(double points);
    Color borderColor() const { return colour; }
    void setBorderColor(Color color);
    // A black shadow of the view's rectangle, `shadowOffset` away from it, as dark as the opacity
    // under the rectangle and fading out over `shadowRadius` points around it; none at opacity 0.
    double shadowOpacity() const { return shadowAlpha; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return shadowBlur; }
    void setShadowRadius(double points);
    Size shadowOffset() const { return shadowShift; }
    void setShadowOffset(Size offset);

private:
    View& owner;
    double radius = 0;
    double width = 0;
    Color colour = Color::blackColor();
    double shadowAlpha = 0;
    double shadowBlur = 3;
    Size shadowShift{0, -3};
};

// A rectangle on screen with subviews: the building block of every screen.
//
// Views are made with std::make_shared; a superview holds its subviews, later ones in front of
// earlier ones. A view's frame is in its superview's coordinates; its bounds start at (0, 0).
//
// Layout: a view whose translatesAutoresizingMaskIntoConstraints() is false is placed by the
// active constraints (and its intrinsic content size where they leave its size open) in every
// layout pass of its window. Changes mark the window for a pass, which runs before the window
// paints or takes input, or when layoutIfNeeded() is called. After the constraints are solved,
// each view that needs it gets layoutSubviews(), top down.
//
// Touches go to the front-most visible, interactive view under the finger (hitTest); a view
// that does not handle them passes them to its superview.
//
// Main thread only.
class View : public LayoutItem, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(Rect frame);
    ~View() override;

    // Geometry.
    Rect frame() const { return frameRect; }
    void setFrame(Rect frame);
    Rect bounds() const { return {{0, 0}, frameRect.size}; }
    // From this view's coordinates to `other`'s; nullptr means the window's.
    Point convert(Point point, const View* other) const;
    Rect convert(Rect rect, const View* other) const;

    // Hierarchy. Adding a subview that is already a subview of this view brings it to the front;
    // adding one from another superview moves it.
    View* superview() const { return parent; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return children; }
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    Window* window() const;

    // Appearance.
    Color backgroundColor() const { return background; }
    void setBackgroundColor(Color color);
    // Inherited from the superview unless set; the system blue at the top.
    Color tintColor() const;
    void setTintColor(Color color);
    ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode contentMode);
    bool clipsToBounds() const { return clips; }
    void setClipsToBounds(bool clips);
    bool isHidden() const { return hidden; }
    void setHidden(bool hidden);
    Layer& layer() { return layerStyle; }
    const Layer& layer() const { return layerStyle; }
    // Drawn this many times its size about its centre (1: as laid out). Only its look changes:
    // layout, hit-testing and touches keep its frame.
    double transformScale() const { return drawnScale; }
    void setTransformScale(double scale);
    // Asks the window to paint again.
    void setNeedsDisplay();

    // Touches.
    bool isUserInteractionEnabled() const { return interactive; }
    void setUserInteractionEnabled(bool enabled) { interactive = enabled; }
    // The front-most visible, interactive descendant (or this view) containing `point`, given in
    // this view's coordinates; nullptr when none. Subviews are searched only inside the bounds.
    virtual View* hitTest(Point point);
    bool pointInside(Point point) const;
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // A view with gesture recognisers gives them the touches that reach it instead of passing
    // them to its superview. It holds them.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers;
    }

    // Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return autoresizingConstraints; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    AutoresizingMask autoresizingMask() const { return resizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { resizingMask = mask; }
    LayoutGuide& safeAreaLayoutGuide() { return safeArea; }
    // How far the window's unsafe edges (status bar, home indicator) reach into this view.
    EdgeInsets safeAreaInsets() const;

    static constexpr double noIntrinsicMetric = -1;
    // The size the content wants, noIntrinsicMetric where it wants none.
    virtual Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // Whether the content may wrap onto more lines, so that its intrinsic width gives way to its
    // neighbours': the layout pass sets such widths after all others, shortest first.
    virtual bool wrapsText() const { return false; }

    // Distinct active constraints installed here: those whose items' nearest common ancestor
    // this view is.
    std::size_t installedConstraintCount() const { return constraints.size(); }

    void setNeedsLayout();
    // Runs the layout pass of the window (or of the hierarchy, outside a window) now if needed.
    void layoutIfNeeded();
    // Places subviews that constraints do not place. The default does nothing.
    virtual void layoutSubviews() {}

    // Runs `animations` (the changes to show) at once and dissolves from what `view` showed
    // before to what it shows after, over `durationSeconds` on the run loop's clock. A transition
    // started while another runs on the same view dissolves from what the view shows at that
    // moment, so several may overlap.
    static std::shared_ptr<Transition> transition(View& view, double durationSeconds,
                                                  AnimationOption option,
                                                  const std::function<void()>& animations);

    View& owningView() override { return *this; }

    // The view controller whose root view this is, if any.
    ViewController* viewController() const { return controller; }

protected:
    // Draws what the view shows above its background and below its subviews, in its bounds.
    virtual void drawContent(GraphicsContext& context) const;

private:
    friend class ViewController;
    friend class Window;
    friend class Constraint;
    friend class detail::LayoutPass;
    friend class detail::ViewPainter;
    friend class detail::TransitionDriver;

    void markWindowNeedsLayout();
    // Resizes the subviews whose autoresizing mask follows this view's size.
    void resizeFollowingSubviews(Size grown);
    template <class Handler> bool recognise(const Touch& touch, Handler handler);
    void dropConstraintsReaching(const View& removed);

    Rect frameRect;
    View* parent = nullptr;
    std::vector<std::shared_ptr<View>> children;
    ViewController* controller = nullptr;

    Color background = Color::clearColor();
    bool hasOwnTint = false;
    Color tint;
    ContentMode mode = ContentMode::scaleToFill;
    bool clips = false;
    bool hidden = false;
    Layer layerStyle{*this};
    double drawnScale = 1;
    bool interactive = true;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;

    bool autoresizingConstraints = true;
    AutoresizingMask resizingMask = AutoresizingMask::none;
    bool needsLayoutFlag = true;
    LayoutGuide safeArea{*this};
    std::vector<std::shared_ptr<detail::InstalledConstraint>> constraints;

    // Shared only so that views can be destroyed without knowing its picture's type.
    std::shared_ptr<detail::RunningTransition> runningTransition;
};

} // namespace ui
