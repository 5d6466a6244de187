#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class Control;
class Label;

// The bar along the top of a navigation controller's view: the top item's title, and a back
// button (a chevron and the previous item's title, in the bar's tint colour) when there is an item
// to go back to. With prefersLargeTitles, a top item with a title shows it large, left-aligned in
// a taller bar, in place of the small centred title.
//
// Its background is clear, so the screen beneath shows through. Main thread only.
class NavigationBar : public View {
public:
    NavigationBar();
    ~NavigationBar() override;

    static constexpr double standardHeight = 44;
    static constexpr double largeTitleHeight = 52;

    // The stack's items, bottom first; set by the navigation controller.
    void setItems(std::vector<NavigationItem*> items);
    NavigationItem* topItem() const { return items.empty() ? nullptr : items.back(); }
    NavigationItem* backItem() const {
        return items.size() < 2 ? nullptr : items[items.size() - 2];
    }

    bool prefersLargeTitles() const { return largeTitles; }
    void setPrefersLargeTitles(bool prefers);
    const TextAttributes& largeTitleTextAttributes() const { return largeAttributes; }
    void setLargeTitleTextAttributes(TextAttributes attributes);
    const TextAttributes& titleTextAttributes() const { return smallAttributes; }
    void setTitleTextAttributes(TextAttributes attributes);

    // The height the bar takes for its top item.
    double barHeight() const;
    bool showsLargeTitle() const;

    // Labels and button, for tests.
    const Label& titleLabel() const { return *smallTitle; }
    const Label& largeTitleLabel() const { return *largeTitle; }
    const std::shared_ptr<Control>& backButton() const { return back; }

    // Called when the back button is tapped.
    std::function<void()> onBack;

    // Reads the top item's title and the tint again (a change to an item does not reach the bar
    // by itself).
    void refresh();
    void layoutSubviews() override;

private:
    class BackButton;
    void backTapped(Control* sender);

    std::vector<NavigationItem*> items;
    bool largeTitles = false;
    TextAttributes largeAttributes;
    TextAttributes smallAttributes;
    const std::shared_ptr<Label> smallTitle;
    const std::shared_ptr<Label> largeTitle;
    std::shared_ptr<Control> back;
};

} // namespace ui
