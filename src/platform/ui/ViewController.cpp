#include "platform/ui/ViewController.h"

#include "platform/ui/View.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (rootView)
        rootView->controller = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
    if (!rootView) {
        loadView();
        if (!rootView)
            setView(std::make_shared<View>());
        viewDidLoad();
    }
    return rootView;
}

void ViewController::loadView() {
    setView(std::make_shared<View>());
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (rootView)
        rootView->controller = nullptr;
    rootView = std::move(view);
    if (rootView)
        rootView->controller = this;
}

} // namespace ui
