/*
 * Gives each cell a content view that fills its bounds and passes the cell's highlight on to every
 * Highlightable view inside that content view.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {
namespace {

// The walk is depth-first and also descends into children that are themselves highlightable.
void highlightWithin(View& view, bool highlighted) {
    for (const auto& child : view.subviews()) {
        if (auto* highlightable = dynamic_cast<Highlightable*>(child.get())) {
            highlightable->setHighlighted(highlighted);
        }
        highlightWithin(*child, highlighted);
    }
}

} // namespace

CollectionViewCell::CollectionViewCell(Rect frame)
    : View(frame), content(std::make_shared<View>(bounds())) {
    addSubview(content);
}

void CollectionViewCell::setHighlighted(bool isHighlighted) {
    // Returning early skips walking the whole subtree when the state does not change.
    if (highlighted == isHighlighted)
        return;
    highlighted = isHighlighted;
    highlightWithin(*content, highlighted);
}

void CollectionViewCell::layoutSubviews() {
    content->setFrame(bounds());
}

} // namespace ui
