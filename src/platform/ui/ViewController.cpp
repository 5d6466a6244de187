/*
 * Builds a controller's root view on first use, keeps each root view's pointer back to its
 * controller in step with setView and destruction, finds the nearest navigation or tab bar
 * controller by walking up the parent chain, and makes the bar items on first use.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/Presentation.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (presentation)
        presentation->abandon();
    if (rootView)
        rootView->controller = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
    if (!rootView) {
        loadView();
        // An override of loadView that sets no view still leaves a plain, zero-sized view, so
        // view() never returns null.
        if (!rootView)
            setView(std::make_shared<View>());
        viewDidLoad();
    }
    return rootView;
}

void ViewController::loadView() {
    // As on the phone: a screen's view starts at the screen's size, which a screen that builds
    // its own root view from its frame relies on.
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The replaced view may be held elsewhere, so it stops naming this controller.
    if (rootView)
        rootView->controller = nullptr;
    rootView = std::move(view);
    if (rootView)
        rootView->controller = this;
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller is not its own
    // navigationController().
    for (ViewController* above = parent; above != nullptr; above = above->parent) {
        if (auto* navigation = dynamic_cast<NavigationController*>(above))
            return navigation;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* above = parent; above != nullptr; above = above->parent) {
        if (auto* tabs = dynamic_cast<TabBarController*>(above))
            return tabs;
    }
    return nullptr;
}

TabBarItem& ViewController::tabBarItem() {
    if (!tabItem)
        tabItem = std::make_shared<TabBarItem>();
    return *tabItem;
}

NavigationItem& ViewController::navigationItem() {
    if (!navItem)
        navItem = std::make_shared<NavigationItem>();
    return *navItem;
}

} // namespace ui
