#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextAttributes.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

// What a tab shows: a title under an image. The image is drawn as a template: its shape in the
// bar's tint colour when the tab is selected and in the unselected colour otherwise.
class TabBarItem {
public:
    // Defaults for every tab item's title, by state. Items read them when they are drawn, so a
    // change reaches the items already on screen at their next drawing.
    class Appearance {
    public:
        void setTitleTextAttributes(TextAttributes attributes, ControlState state) {
            titleAttributes[state] = std::move(attributes);
        }
        TextAttributes titleTextAttributes(ControlState state) const {
            const auto found = titleAttributes.find(state);
            return found == titleAttributes.end() ? TextAttributes{} : found->second;
        }

    private:
        std::map<ControlState, TextAttributes> titleAttributes;
    };
    static Appearance& appearance() {
        static Appearance proxy;
        return proxy;
    }

    const std::string& title() const { return itemTitle; }
    void setTitle(std::string title) { itemTitle = std::move(title); }
    const std::optional<Image>& image() const { return itemImage; }
    void setImage(std::optional<Image> image) { itemImage = std::move(image); }

private:
    std::string itemTitle;
    std::optional<Image> itemImage;
};

} // namespace ui
