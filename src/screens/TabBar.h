#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <memory>
#include <string>

namespace morvella {

// The root of the app's window: the four tabs Live, Setlist, Soundpacks and Settings, the last
// two inside navigation controllers with large white titles, on a dark grey tab bar. Every tab
// tap gives a light haptic tap. It holds no state of its own.
class TabBar : public ui::TabBarController {
public:
    // The tab bar's grey, and the tab titles' font size.
    static constexpr double barGrey = 22.0 / 255.0;
    static constexpr double titleFontSize = 12;

    void viewDidLoad() override;
    void didSelectItem(ui::TabBar& tabBar, ui::TabBarItem& item) override;

    void setUpAppearance();
    void setUpTabs();
    std::shared_ptr<ui::NavigationController>
    makeNavigationController(std::shared_ptr<ui::ViewController> rootViewController,
                             const std::string& title, std::optional<ui::Image> image);
};

} // namespace morvella
