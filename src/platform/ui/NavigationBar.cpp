/*
 * Shows the top item's title and a back button for the item beneath it. Each setter stores its
 * value and calls refresh. refresh copies titles, fonts and colours into the two labels, shows
 * exactly one of the labels and hides the back button when there is nothing to go back to, then
 * asks for layout. layoutSubviews puts the back button at the left of the first row, centres the
 * small title between equal margins, and puts the large title in a second row under it. A tap on
 * the back button only forwards to onBack.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Control.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Path.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double sideMargin = 16;
constexpr double chevronWidth = 12;
constexpr double chevronGap = 6;

} // namespace

// A chevron pointing back and the previous item's title, both in the tint colour.
class NavigationBar::BackButton final : public Control {
public:
    // The title label is the button's only subview; the chevron is stroked in drawContent.
    BackButton() { addSubview(title); }

    void show(const std::string& text) {
        // A previous item with no title still gets a readable button.
        title->setText(text.empty() ? "Back" : text);
        title->setFont(Font::systemFont(17));
        // The tint is read here and again on every bar layout, so a later tint change reaches the
        // title.
        title->setTextColor(tintColor());
        setNeedsLayout();
        setNeedsDisplay();
    }

    // The title starts 8 + 12 + 6 = 26 points from the left. A title 40 points wide gives 66.
    double naturalWidth() const {
        return sideMargin / 2 + chevronWidth + chevronGap + title->intrinsicContentSize().width;
    }

    void layoutSubviews() override {
        const Size size = title->intrinsicContentSize();
        const double left = sideMargin / 2 + chevronWidth + chevronGap;
        // The title is centred vertically. Its width is clamped to 0 when the bar has capped the
        // button below 26 points.
        title->setFrame(makeRect(left, (bounds().height() - size.height) / 2,
                                 std::max(0.0, bounds().width() - left), size.height));
    }

    const std::shared_ptr<Label> title = std::make_shared<Label>();

protected:
    void drawContent(GraphicsContext& context) const override {
        Color colour = tintColor();
        // Only the chevron dims when pressed; the title keeps its colour.
        if (isHighlighted())
            colour.alpha = 0.4;
        Path chevron;
        const double middle = bounds().height() / 2;
        const double left = sideMargin / 2;
        // With left = 8, the tip is at x = 9.2 on the middle line and the arms end at x = 17, 10
        // points above and below it.
        chevron.moveTo({left + chevronWidth * 0.75, middle - 10});
        chevron.lineTo({left + chevronWidth * 0.1, middle});
        chevron.lineTo({left + chevronWidth * 0.75, middle + 10});
        context.strokePath(chevron, colour, 3);
    }
};

NavigationBar::NavigationBar()
    : smallTitle(std::make_shared<Label>()), largeTitle(std::make_shared<Label>()) {
    smallTitle->setFont(Font::boldSystemFont(17));
    smallTitle->setTextAlignment(TextAlignment::center);
    largeTitle->setFont(Font::boldSystemFont(34));
    auto button = std::make_shared<BackButton>();
    button->addTarget(this, &NavigationBar::backTapped, ControlEvent::touchUpInside);
    back = std::move(button);
    addSubview(smallTitle);
    addSubview(largeTitle);
    addSubview(back);
    // Gives the labels their default fonts and colours and hides the back button, since there are
    // no items yet.
    refresh();
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setItems(std::vector<NavigationItem*> stack) {
    items = std::move(stack);
    refresh();
}

void NavigationBar::setPrefersLargeTitles(bool prefers) {
    largeTitles = prefers;
    refresh();
}

void NavigationBar::setLargeTitleTextAttributes(TextAttributes attributes) {
    largeAttributes = std::move(attributes);
    refresh();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    smallAttributes = std::move(attributes);
    refresh();
}

bool NavigationBar::showsLargeTitle() const {
    // A missing top item or an empty title falls back to the small centred title, even when large
    // titles are preferred.
    return largeTitles && topItem() != nullptr && !topItem()->title().empty();
}

double NavigationBar::barHeight() const {
    // This is 96 points with a large title and 44 without.
    return standardHeight + (showsLargeTitle() ? largeTitleHeight : 0);
}

void NavigationBar::refresh() {
    const std::string title = topItem() != nullptr ? topItem()->title() : std::string();
    largeTitle->setText(title);
    // Attributes with no font or colour fall back to the defaults each time, so clearing an
    // attribute restores the default.
    largeTitle->setFont(largeAttributes.font.value_or(Font::boldSystemFont(34)));
    largeTitle->setTextColor(largeAttributes.foregroundColor.value_or(Color::blackColor()));
    largeTitle->setHidden(!showsLargeTitle());
    smallTitle->setText(title);
    smallTitle->setFont(smallAttributes.font.value_or(Font::boldSystemFont(17)));
    smallTitle->setTextColor(smallAttributes.foregroundColor.value_or(Color::blackColor()));
    smallTitle->setHidden(showsLargeTitle());
    back->setHidden(backItem() == nullptr);
    // The text is set even while the button is hidden. An empty string makes show use "Back".
    static_cast<BackButton&>(*back).show(backItem() != nullptr ? backItem()->title() : "");
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    const double width = bounds().width();
    auto& button = static_cast<BackButton&>(*back);
    button.title->setTextColor(tintColor());
    // The back button takes at most a third of the width. For example, natural width 66 in a bar
    // 375 wide gives 66; a hidden button gives 0.
    const double backWidth = back->isHidden() ? 0 : std::min(button.naturalWidth(), width / 3);
    back->setFrame(makeRect(0, 0, backWidth, standardHeight));
    // Both sides reserve the wider of the button and the margin, which keeps the title centred on
    // the bar. For example, 375 - 2 × 66 = 243 points starting at x = 66.
    const double titleRoom = std::max(0.0, width - 2 * std::max(backWidth, sideMargin));
    smallTitle->setFrame(makeRect((width - titleRoom) / 2, 0, titleRoom, standardHeight));
    // The large title sits in the row below the standard 44, inset 16 points on each side.
    largeTitle->setFrame(makeRect(sideMargin, standardHeight, std::max(0.0, width - 2 * sideMargin),
                                  largeTitleHeight));
}

void NavigationBar::backTapped(Control*) {
    if (onBack)
        onBack();
}

} // namespace ui
