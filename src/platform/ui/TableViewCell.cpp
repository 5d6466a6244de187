/*
 * Builds a row cell from four subviews stacked back to front: a selected background, the content
 * area, a reorder grip and a separator. Selection, highlight and selection style only show or hide
 * the background, through one shared rule. Editing, the reorder flag, separator inset and
 * separator shown instead mark the cell for layout, skipping the request when the value is
 * unchanged. layoutSubviews then derives every frame from the bounds and those flags, so changes
 * take effect on the next pass.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// The three short bars of the reorder control, centred in its bounds.
class ReorderGrip final : public View {
protected:
    void drawContent(GraphicsContext& context) const override {
        // For example, bounds 40 by 44 give left 11 and middle 22, so 2-high bars start at y 16,
        // 21 and 26, with centres 5 apart.
        const double barWidth = 18;
        const double left = (bounds().width() - barWidth) / 2;
        const double middle = bounds().height() / 2;
        for (int bar = -1; bar <= 1; ++bar)
            context.fillRect(makeRect(left, middle + bar * 5 - 1, barWidth, 2),
                             palette::systemGray);
    }
};

} // namespace

// The style is not used. The order of addSubview sets drawing order, so the background stays
// behind the content.
TableViewCell::TableViewCell(TableViewCellStyle, std::string reuseIdentifier)
    : selectedBackground(std::make_shared<View>()), contentArea(std::make_shared<View>()),
      reorderControl(std::make_shared<ReorderGrip>()), separator(std::make_shared<View>()),
      cellReuseIdentifier(std::move(reuseIdentifier)) {
    selectedBackground->setBackgroundColor(palette::cellSelectedBackground);
    selectedBackground->setHidden(true);
    selectedBackground->setUserInteractionEnabled(false);
    reorderControl->setHidden(true);
    // The table tells a press on the grip from a press on the row by where it lands.
    reorderControl->setUserInteractionEnabled(false);
    separator->setBackgroundColor(palette::cellSeparator);
    separator->setUserInteractionEnabled(false);
    addSubview(selectedBackground);
    addSubview(contentArea);
    addSubview(reorderControl);
    addSubview(separator);
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selection = style;
    updateSelectedBackground();
}

void TableViewCell::setSelected(bool isSelected) {
    selected = isSelected;
    updateSelectedBackground();
}

void TableViewCell::setHighlighted(bool isHighlighted) {
    highlighted = isHighlighted;
    updateSelectedBackground();
}

// The background shows only when the style is not none and the cell is selected or highlighted. A
// held row that is not selected still shows it.
void TableViewCell::updateSelectedBackground() {
    selectedBackground->setHidden(selection == TableViewCellSelectionStyle::none ||
                                  !(selected || highlighted));
}

void TableViewCell::setShowsReorderControl(bool shows) {
    if (reorderControlShown == shows)
        return;
    reorderControlShown = shows;
    setNeedsLayout();
}

void TableViewCell::setEditing(bool isEditing) {
    if (editing == isEditing)
        return;
    editing = isEditing;
    setNeedsLayout();
}

// The rect is empty unless both editing and showsReorderControl are set. For example, a width of
// 320 puts the grip at x 280, 40 wide.
Rect TableViewCell::reorderControlFrame() const {
    if (!editing || !reorderControlShown)
        return {};
    return makeRect(bounds().width() - reorderControlWidth, 0, reorderControlWidth,
                    bounds().height());
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    if (separatorInsets == inset)
        return;
    separatorInsets = inset;
    setNeedsLayout();
}

void TableViewCell::setSeparatorShown(bool shown) {
    if (separatorShown == shown)
        return;
    separatorShown = shown;
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    const Rect grip = reorderControlFrame();
    selectedBackground->setFrame(bounds());
    // The content is narrowed by the grip's width, which is 0 when the grip does not show.
    contentArea->setFrame(makeRect(0, 0, bounds().width() - grip.width(), bounds().height()));
    reorderControl->setHidden(grip.width() <= 0);
    reorderControl->setFrame(grip);
    // A hairline: one device pixel of the phone's grid.
    const double hairline = 1 / Window::defaultPixelScale();
    // With the default left inset of 16, a 320-wide cell gets a separator 304 wide at x 16. A
    // width of zero or less hides it, and the frame width is held at 0.
    const double separatorWidth = bounds().width() - separatorInsets.left - separatorInsets.right;
    separator->setHidden(!separatorShown || separatorWidth <= 0);
    separator->setFrame(makeRect(separatorInsets.left, bounds().height() - hairline,
                                 std::max(0.0, separatorWidth), hairline));
}

} // namespace ui
