#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

class ViewController;
class WindowScene;

// The app's window: the root of a view hierarchy laid out in the points of its frame, shown on the
// desktop in a resizable window titled with the application's name, scaled to fit it. Mouse
// presses in it stand in for touches.
//
// It lays its hierarchy out before it paints and before it hands on a touch, and calls
// viewDidLayoutSubviews on the view controllers in it after each layout pass. Closing it ends
// the app's run loop. Main thread only; make it with std::make_shared.
class Window : public View {
public:
    explicit Window(Rect frame);
    ~Window() override;

    // The view controller whose view fills the window. Its view is loaded now.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return root; }

    // Shows the window: the root view controller is told its view will appear, then the
    // desktop window opens.
    void makeKeyAndVisible();
    bool isVisible() const { return visible; }

    void setWindowScene(WindowScene* scene) { owningScene = scene; }
    WindowScene* windowScene() const { return owningScene; }

    // The view that takes the keyboard's text (a text field being edited); null when none. Key
    // presses, input methods' text and pastes in the window go to it if it takes text input
    // (TextInput); the desktop window accepts input methods while it does.
    View* firstResponder() const { return responder.lock().get(); }
    void setFirstResponder(const std::shared_ptr<View>& view);

    // The main screen's unsafe edges (status bar, home indicator); none on the desktop.
    EdgeInsets windowSafeAreaInsets() const;

    // The pixel grid that layout rounds frames to.
    static double defaultPixelScale();

    // Internal to the UI layer: what the desktop window shows.
    struct Impl;
    Impl& implementation() { return *impl; }

private:
    friend class View;
    void markNeedsLayout();
    void requestRepaint();
    void runLayoutPasses();

    std::shared_ptr<ViewController> root;
    WindowScene* owningScene = nullptr;
    std::weak_ptr<View> responder;
    bool visible = false;
    bool needsLayout = true;
    std::unique_ptr<Impl> impl;
};

} // namespace ui
