/*
 * Draws a row of equal-width tabs, one ItemView per TabBarItem, over a background and an optional
 * selection indicator. setItems rebuilds the item views. refreshItems pushes each item's title,
 * image and colour into its view, and it runs again after any change of selection, tint or layout.
 * Every constructed bar is listed in liveBars so that a change to the shared Appearance proxy
 * redraws them all. A touch selects an item only if it ends on the item it began on.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double imageTop = 6;
constexpr double largestImageSide = 30;
constexpr double titleBottomGap = 3;

// The constructor adds each bar and the destructor removes it, so the proxy's setters reach only
// bars that still exist.
std::vector<TabBar*>& liveBars() {
    static std::vector<TabBar*> bars;
    return bars;
}

void redrawLiveBars() {
    for (TabBar* bar : liveBars())
        bar->setNeedsDisplay();
}

} // namespace

// One tab: its template image and its title.
class TabBar::ItemView final : public View {
public:
    // The item view takes no touches; the bar finds the item from the touch's location.
    ItemView() {
        setUserInteractionEnabled(false);
        title->setTextAlignment(TextAlignment::center);
        addSubview(title);
    }

    // Unset proxy attributes fall back to a 10-point system font, and to the given tint for the
    // text colour.
    void show(const TabBarItem& item, bool isSelected, Color color) {
        image = item.image();
        tint = color;
        const TextAttributes attributes = TabBarItem::appearance().titleTextAttributes(
            isSelected ? ControlState::selected : ControlState::normal);
        title->setText(item.title());
        title->setFont(attributes.font.value_or(Font::systemFont(10)));
        title->setTextColor(attributes.foregroundColor.value_or(color));
        setNeedsLayout();
        setNeedsDisplay();
    }

    Rect imageFrame() const {
        if (!image)
            return {};
        Size size = image->size();
        // This only shrinks, so the longer side is at most 30: a 60×40 image becomes 30×20 and a
        // 20×20 one stays. A 0×0 image gives 30/0, which is infinite, so the factor stays 1.
        const double factor = std::min(1.0, largestImageSide / std::max(size.width, size.height));
        size = {size.width * factor, size.height * factor};
        return makeRect((bounds().width() - size.width) / 2, imageTop, size.width, size.height);
    }

    void layoutSubviews() override {
        const double height = title->intrinsicContentSize().height;
        // The title's bottom sits 3 points above the item row's bottom whatever the view's height:
        // a 12-point title gets y = 49 − 3 − 12 = 34.
        title->setFrame(makeRect(0, itemRowHeight - titleBottomGap - std::max(0.0, height),
                                 bounds().width(), std::max(0.0, height)));
    }

    const std::shared_ptr<Label> title = std::make_shared<Label>();

protected:
    void drawContent(GraphicsContext& context) const override {
        if (image)
            context.drawTemplateImage(*image, imageFrame(), tint);
    }

private:
    std::optional<Image> image;
    Color tint;
};

// Bars read the proxy when they are drawn, so a redraw is all a change needs.
void TabBar::Appearance::setBarTintColor(Color color) {
    barTint = color;
    redrawLiveBars();
}

void TabBar::Appearance::setSelectionIndicatorImage(std::optional<Image> image) {
    indicator = std::move(image);
    redrawLiveBars();
}

TabBar::Appearance& TabBar::appearance() {
    static Appearance proxy;
    return proxy;
}

TabBar::TabBar() {
    liveBars().push_back(this);
}

TabBar::~TabBar() {
    std::erase(liveBars(), this);
}

void TabBar::setItems(std::vector<TabBarItem*> items) {
    tabItems = std::move(items);
    for (const auto& view : itemViews)
        view->removeFromSuperview();
    itemViews.clear();
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
        itemViews.push_back(std::make_shared<ItemView>());
        addSubview(itemViews.back());
    }
    // The selection survives when its item is still listed; otherwise it moves to the first item,
    // or to null for an empty list.
    if (std::find(tabItems.begin(), tabItems.end(), selected) == tabItems.end())
        selected = tabItems.empty() ? nullptr : tabItems.front();
    refreshItems();
    setNeedsLayout();
}

void TabBar::setSelectedItem(TabBarItem* item) {
    selected = item;
    refreshItems();
}

void TabBar::setBarTintColor(Color color) {
    barTint = color;
    setNeedsDisplay();
}

void TabBar::setUnselectedItemTintColor(Color color) {
    unselectedTint = color;
    refreshItems();
}

void TabBar::setStandardAppearance(TabBarAppearance appearance) {
    standard = appearance;
    setNeedsDisplay();
}

void TabBar::setScrollEdgeAppearance(TabBarAppearance appearance) {
    scrollEdge = appearance;
    setNeedsDisplay();
}

std::optional<Image> TabBar::selectionIndicatorImage() const {
    return ownIndicator ? ownIndicator : appearance().selectionIndicatorImage();
}

void TabBar::setSelectionIndicatorImage(std::optional<Image> image) {
    ownIndicator = std::move(image);
    setNeedsDisplay();
}

Color TabBar::effectiveBackgroundColor() const {
    if (auto color = standard.backgroundColor())
        return *color;
    if (barTint)
        return *barTint;
    if (auto color = appearance().barTintColor())
        return *color;
    return palette::barBackground;
}

Rect TabBar::itemFrame(std::size_t index) const {
    if (tabItems.empty())
        return {};
    // A 375-point bar with three items gives 125-point items, with item 2 at x 250; every item is
    // only the row's 49 points tall.
    const double width = bounds().width() / static_cast<double>(tabItems.size());
    return makeRect(width * static_cast<double>(index), 0, width, itemRowHeight);
}

const Label& TabBar::titleLabel(std::size_t index) const {
    return *itemViews.at(index)->title;
}

void TabBar::refreshItems() {
    for (std::size_t i = 0; i < itemViews.size(); ++i) {
        // Items are matched by pointer.
        const bool isSelected = tabItems[i] == selected;
        itemViews[i]->show(*tabItems[i], isSelected, isSelected ? tintColor() : unselectedTint);
    }
    setNeedsDisplay();
}

void TabBar::layoutSubviews() {
    for (std::size_t i = 0; i < itemViews.size(); ++i)
        itemViews[i]->setFrame(itemFrame(i));
    // The tint may have been set since the items were last shown.
    refreshItems();
}

void TabBar::drawContent(GraphicsContext& context) const {
    context.fillRect(bounds(), effectiveBackgroundColor());
    const auto indicator = selectionIndicatorImage();
    const auto at = std::find(tabItems.begin(), tabItems.end(), selected);
    // Nothing more is drawn without an indicator image, or when the selected item is not among the
    // items; the image keeps its own size.
    if (!indicator || at == tabItems.end())
        return;
    const Rect item = itemFrame(static_cast<std::size_t>(at - tabItems.begin()));
    context.drawImage(*indicator, {item.origin, indicator->size()});
}

std::optional<std::size_t> TabBar::itemIndexAt(Point point) const {
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
        const Rect item = itemFrame(i);
        // The whole bar height counts, so a touch in the strip below the item row still hits the
        // item above it.
        if (point.x >= item.minX() && point.x < item.maxX() && point.y >= 0 &&
            point.y < bounds().height()) {
            return i;
        }
    }
    return std::nullopt;
}

void TabBar::touchesBegan(const Touch& touch) {
    pressedItem = itemIndexAt(touch.locationIn(*this));
}

void TabBar::touchesEnded(const Touch& touch) {
    // The pressed item is cleared before anything else so the next touch starts afresh; a touch
    // that ends off its starting item selects nothing.
    const auto pressed = pressedItem;
    pressedItem.reset();
    if (!pressed || itemIndexAt(touch.locationIn(*this)) != pressed)
        return;
    TabBarItem* item = tabItems[*pressed];
    setSelectedItem(item);
    // Holds the bar alive across the delegate call; the bar must already be owned by a shared_ptr
    // for shared_from_this to work.
    const auto self = shared_from_this();
    if (barDelegate != nullptr)
        barDelegate->didSelectItem(*this, *item);
}

} // namespace ui
