#pragma once

#include <memory>

namespace ui {

class View;

// Manages one screen's view. The view is made on first use of view() (loadView, then
// viewDidLoad); the window calls viewWillAppear before the view comes on screen and
// viewDidLayoutSubviews after each layout pass of the window the view is in.
// Main thread only; make it with std::make_shared.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return rootView != nullptr; }

    // Makes the view; the default makes a plain view. An override sets it with setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidLayoutSubviews() {}

protected:
    void setView(std::shared_ptr<View> view);

private:
    std::shared_ptr<View> rootView;
};

} // namespace ui
