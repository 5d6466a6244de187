#pragma once

#include <string>

namespace ui {

// What a navigation bar shows for the view controller on top of its stack.
class NavigationItem {
public:
    const std::string& title() const { return itemTitle; }
    void setTitle(std::string title) { itemTitle = std::move(title); }

private:
    std::string itemTitle;
};

} // namespace ui
