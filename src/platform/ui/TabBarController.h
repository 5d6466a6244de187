#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

// Shows one of several view controllers at a time, chosen with the tab bar along the bottom of
// its view; each child's tabBarItem is its tab. The selected child's view fills the room above
// the bar; a child's view is loaded when its tab is first shown, and it is told it will appear
// each time its tab is chosen. A tap on a tab selects it (a tap on the selected tab takes a
// navigation controller there back to its root), then didSelectItem runs.
//
// The tab bar controller holds its children; they live as long as it or until replaced.
// Main thread only; make it with std::make_shared.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::size_t selectedIndex() const { return selected; }
    void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;

    TabBar& tabBar() { return *barView; }
    const std::shared_ptr<TabBar>& tabBarView() const { return barView; }

    // The tab bar's report of a tap on a tab, after the tab is shown. Subclasses answer it.
    virtual void didSelectItem(TabBar& tabBar, TabBarItem& item);

private:
    class ContainerView;
    struct BarDelegate final : TabBarDelegate {
        explicit BarDelegate(TabBarController& owner) : controller(owner) {}
        void didSelectItem(TabBar& tabBar, TabBarItem& item) override;
        TabBarController& controller;
    };
    void showSelected(bool animated);
    void placeViews();
    void tabTapped(TabBarItem& item);

    BarDelegate barDelegate{*this};

    const std::shared_ptr<TabBar> barView = std::make_shared<TabBar>();
    std::vector<std::shared_ptr<ViewController>> children;
    std::size_t selected = 0;
    ViewController* shown = nullptr;
};

} // namespace ui
