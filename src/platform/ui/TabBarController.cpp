/*
 * Keeps one child view controller on screen above a tab bar. setViewControllers, setSelectedIndex
 * and tab taps change `selected`; showSelected then swaps that child's view into the container and
 * places it. ContainerView calls placeViews on every layout, so the frames follow the root's size.
 * `shown` is the child whose view is in the container. Each child's parent points here until the
 * child is replaced or the controller is destroyed.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace ui {

// The controller's view: it places the tab bar and the selected child's view on every layout.
class TabBarController::ContainerView final : public View {
public:
    ContainerView(TabBarController& owner, Rect frame) : View(frame), controller(owner) {}
    void layoutSubviews() override { controller.placeViews(); }

private:
    TabBarController& controller;
};

TabBarController::TabBarController() = default;

TabBarController::~TabBarController() {
    // Children may outlive the controller, so their parent pointer is cleared.
    for (const auto& child : children)
        child->parent = nullptr;
}

void TabBarController::loadView() {
    setView(std::make_shared<ContainerView>(*this, Screen::main().bounds()));
    barView->setDelegate(&barDelegate);
    view()->addSubview(barView);
    // Loads and adds the selected child's view, if there is one.
    showSelected(false);
}

void TabBarController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (ViewController* child = selectedViewController())
        child->viewWillAppear(animated);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list) {
    for (const auto& child : children)
        child->parent = nullptr;
    if (shown != nullptr && shown->isViewLoaded())
        shown->view()->removeFromSuperview();
    // Cleared so that showSelected cannot return early when the new selected child is the one
    // shown before.
    shown = nullptr;
    children = std::move(list);
    std::vector<TabBarItem*> items;
    for (const auto& child : children) {
        child->parent = this;
        items.push_back(&child->tabBarItem());
    }
    // The selection goes back to the first tab; with an empty list, 0 is out of range and no child
    // is selected.
    selected = 0;
    barView->setItems(std::move(items));
    if (isViewLoaded())
        showSelected(false);
}

ViewController* TabBarController::selectedViewController() const {
    return selected < children.size() ? children[selected].get() : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= children.size())
        return;
    selected = index;
    barView->setSelectedItem(&children[index]->tabBarItem());
    if (isViewLoaded())
        showSelected(false);
}

void TabBarController::showSelected(bool animated) {
    ViewController* child = selectedViewController();
    // Showing the same child again does nothing, so its view is not re-added and it is not told
    // twice that it will appear.
    if (child == shown)
        return;
    if (shown != nullptr && shown->isViewLoaded())
        shown->view()->removeFromSuperview();
    shown = child;
    if (child == nullptr)
        return;
    const auto& childView = child->view();
    view()->addSubview(childView);
    // The bar stays in front of the screens.
    view()->addSubview(barView);
    placeViews();
    if (view()->window() != nullptr)
        child->viewWillAppear(animated);
}

void TabBarController::placeViews() {
    View& root = *view();
    // An 812-point root with a 34-point bottom inset gets an 83-point bar at y 729 and a child
    // view 729 points tall.
    const double barHeight = TabBar::itemRowHeight + root.safeAreaInsets().bottom;
    const double width = root.bounds().width();
    const double height = root.bounds().height();
    barView->setFrame(makeRect(0, height - barHeight, width, barHeight));
    if (shown != nullptr)
        shown->view()->setFrame(makeRect(0, 0, width, std::max(0.0, height - barHeight)));
}

void TabBarController::didSelectItem(TabBar&, TabBarItem&) {
}

namespace {

std::size_t indexOfItem(const std::vector<std::shared_ptr<ViewController>>& children,
                        const TabBarItem& item) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (&children[i]->tabBarItem() == &item)
            return i;
    }
    // Not found is reported as the child count.
    return children.size();
}

} // namespace

void TabBarController::BarDelegate::didSelectItem(TabBar&, TabBarItem& item) {
    controller.tabTapped(item);
}

// The tab is shown before the subclass hears of the tap.
void TabBarController::tabTapped(TabBarItem& item) {
    const std::size_t index = indexOfItem(children, item);
    if (index >= children.size())
        return;
    const auto keptAlive = shared_from_this();
    // A tap on the selected tab only pops a navigation child back to its root; didSelectItem runs
    // in both cases.
    if (index == selected) {
        if (auto* navigation = dynamic_cast<NavigationController*>(children[index].get()))
            navigation->popToRootViewController(true);
    } else {
        selected = index;
        showSelected(false);
    }
    didSelectItem(*barView, item);
}

} // namespace ui
