#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Label;
class TabBar;
class TabBarItem;

// What a tab bar reports.
class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // The user tapped a tab (also the one already selected); it is selected by then.
    virtual void didSelectItem(TabBar& tabBar, TabBarItem& item) = 0;
};

// A tab bar's background. configureWithOpaqueBackground gives the platform's opaque bar colour;
// backgroundColor overrides it.
class TabBarAppearance {
public:
    void configureWithOpaqueBackground() { background = palette::opaqueBarBackground; }
    std::optional<Color> backgroundColor() const { return background; }
    void setBackgroundColor(Color color) { background = color; }

private:
    std::optional<Color> background;
};

// The row of tabs along the bottom of a tab bar controller's view: items side by side in equal
// widths, each its image above its title. The selected item is drawn in the bar's tint colour
// over the selection indicator image (its top left at the item's), the others in the unselected
// item tint colour.
//
// Background, first found: the standard appearance's background colour, the bar tint colour, the
// appearance proxy's bar tint colour, the platform's translucent light grey. The selection
// indicator image is the bar's own or the proxy's.
//
// A tap on an item selects it and tells the delegate. Main thread only.
class TabBar : public View {
public:
    // Defaults for every tab bar, read when a bar is drawn; setting one redraws the bars on
    // screen.
    class Appearance {
    public:
        std::optional<Color> barTintColor() const { return barTint; }
        void setBarTintColor(Color color);
        const std::optional<Image>& selectionIndicatorImage() const { return indicator; }
        void setSelectionIndicatorImage(std::optional<Image> image);

    private:
        std::optional<Color> barTint;
        std::optional<Image> indicator;
    };
    static Appearance& appearance();

    TabBar();
    ~TabBar() override;

    // The height of the bar above the window's unsafe bottom edge, which it also covers.
    static constexpr double itemRowHeight = 49;

    void setItems(std::vector<TabBarItem*> items);
    const std::vector<TabBarItem*>& items() const { return tabItems; }
    TabBarItem* selectedItem() const { return selected; }
    void setSelectedItem(TabBarItem* item);

    void setDelegate(TabBarDelegate* delegate) { barDelegate = delegate; }
    TabBarDelegate* delegate() const { return barDelegate; }

    std::optional<Color> barTintColor() const { return barTint; }
    void setBarTintColor(Color color);
    Color unselectedItemTintColor() const { return unselectedTint; }
    void setUnselectedItemTintColor(Color color);
    const TabBarAppearance& standardAppearance() const { return standard; }
    void setStandardAppearance(TabBarAppearance appearance);
    const TabBarAppearance& scrollEdgeAppearance() const { return scrollEdge; }
    void setScrollEdgeAppearance(TabBarAppearance appearance);
    std::optional<Image> selectionIndicatorImage() const;
    void setSelectionIndicatorImage(std::optional<Image> image);

    // What the bar shows now, after its own values and the appearance proxy's.
    Color effectiveBackgroundColor() const;
    // The rectangle of an item in the bar's bounds.
    Rect itemFrame(std::size_t index) const;
    // The label showing an item's title, for tests.
    const Label& titleLabel(std::size_t index) const;

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    class ItemView;
    std::optional<std::size_t> itemIndexAt(Point point) const;
    void refreshItems();

    std::vector<TabBarItem*> tabItems;
    std::vector<std::shared_ptr<ItemView>> itemViews;
    TabBarItem* selected = nullptr;
    TabBarDelegate* barDelegate = nullptr;
    std::optional<Color> barTint;
    Color unselectedTint = palette::unselectedTabItem;
    TabBarAppearance standard;
    TabBarAppearance scrollEdge;
    std::optional<Image> ownIndicator;
    std::optional<std::size_t> pressedItem;
};

} // namespace ui
