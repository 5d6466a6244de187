/*
 * Drives a grid of reusable cells. The flow layout computes a frame for every item, layoutSubviews
 * turns the visible frames into cells asked of the data source, and touches are mapped back to
 * items for highlighting and selection. A reload or a change of bounds size is only recorded here;
 * the next layout pass does the work. On reload it recycles every shown cell into the reuse queue
 * before asking for new ones; on a resize it only moves the cells already shown. The view and its
 * layout point at each other: the constructor sets the layout's back pointer and the destructor
 * clears it.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

// The default gives every item the same size, the layout's itemSize.
Size CollectionViewDelegateFlowLayout::sizeForItemAt(CollectionView&,
                                                     CollectionViewFlowLayout& layout,
                                                     const IndexPath&) {
    return layout.itemSize();
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> flowLayout)
    : View(frame), layout(std::move(flowLayout)) {
    // The back pointer lets the layout's setters call setNeedsLayout on this view.
    layout->collectionView = this;
    setClipsToBounds(true);
}

CollectionView::~CollectionView() {
    // The pointer is cleared only if it still names this view, so a layout since attached to
    // another view keeps that view.
    if (layout->collectionView == this)
        layout->collectionView = nullptr;
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    source = dataSource;
    // Nothing is asked of the new data source yet; the next layout pass asks it for every visible
    // item.
    reloadData();
}

void CollectionView::registerCell(const std::string& reuseIdentifier,
                                  std::function<std::shared_ptr<CollectionViewCell>(Rect)> make) {
    // The frame passed to make is always empty; a cell gets its real frame in layoutSubviews.
    reusableCells.registerFactory(reuseIdentifier,
                                  [make = std::move(make)] { return make(Rect{}); });
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                    const IndexPath& indexPath) {
    // The cell that showed this item before, if spare: it already looks nearly right.
    auto [cell, isNew] =
        reusableCells.dequeue(reuseIdentifier, [&](const CollectionViewCell& spare) {
            return spare.shownItem == indexPath;
        });
    // Only a newly made cell is given its identifier and added as a subview. A spare cell is still
    // a subview, hidden while it waits in the queue.
    if (isNew) {
        cell->identifier = reuseIdentifier;
        addSubview(cell);
    }
    return cell;
}

void CollectionView::reloadData() {
    needsReload = true;
    setNeedsLayout();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
    const auto found = visibleCells.find(indexPath);
    return found == visibleCells.end() ? nullptr : found->second;
}

std::optional<IndexPath> CollectionView::indexPathForItem(Point point) const {
    // Items are searched in layout order and the first frame containing the point wins. Frames and
    // the point share the view's own coordinates because the content is not scrolled.
    for (const auto& [indexPath, frame] : layout->itemFrames()) {
        if (frame.contains(point))
            return indexPath;
    }
    return std::nullopt;
}

void CollectionView::layoutSubviews() {
    // laidOutSize starts at -1 by -1, so the first pass counts as resized whatever the bounds are.
    const bool resized = bounds().size != laidOutSize;
    if (!needsReload && !resized)
        return;
    laidOutSize = bounds().size;
    if (needsReload) {
        // Cells are unhighlighted before going back to the queue so that a reused cell never comes
        // back looking pressed.
        for (auto& [indexPath, cell] : visibleCells) {
            cell->setHighlighted(false);
            reusableCells.enqueue(cell->identifier, cell);
        }
        visibleCells.clear();
    }
    // Frames are rebuilt from the current bounds and data both on reload and on resize.
    layout->prepare(*this);
    const Rect visible = bounds();
    // The comparisons are strict: a frame that only touches an edge of the bounds, for example
    // with maxX equal to visible.minX, counts as not visible.
    auto isVisible = [&](const Rect& frame) {
        return frame.maxX() > visible.minX() && frame.minX() < visible.maxX() &&
               frame.maxY() > visible.minY() && frame.minY() < visible.maxY();
    };
    if (needsReload) {
        needsReload = false;
        for (const auto& [indexPath, frame] : layout->itemFrames()) {
            // Items outside the bounds get no cell, and without a data source no item gets one.
            if (!isVisible(frame) || source == nullptr)
                continue;
            auto cell = source->cellForItemAt(*this, indexPath);
            // shownItem lets the next reload's dequeue prefer this same cell for this index path.
            cell->shownItem = indexPath;
            cell->setFrame(frame);
            // This undoes the hiding that the end of an earlier pass applied while the cell was
            // spare.
            cell->setHidden(false);
            visibleCells[indexPath] = std::move(cell);
        }
    } else {
        // On a resize only cells already shown are moved. Items that come into view get no cell
        // until the next reload, and cells for items that left stay in visibleCells.
        for (const auto& [indexPath, frame] : layout->itemFrames()) {
            if (auto cell = cellForItem(indexPath))
                cell->setFrame(frame);
        }
    }
    // Every cell left in the queue is hidden, including cells recycled on this reload that the
    // data source did not reuse.
    reusableCells.forEachSpare([](CollectionViewCell& cell) { cell.setHidden(true); });
}

void CollectionView::setPressedHighlighted(bool highlighted) {
    if (!pressedItem)
        return;
    if (auto cell = cellForItem(*pressedItem))
        cell->setHighlighted(highlighted);
}

void CollectionView::touchesBegan(const Touch& touch) {
    // This is empty when the touch starts outside every item, and the later touch handlers then do
    // nothing.
    pressedItem = indexPathForItem(touch.locationIn(*this));
    setPressedHighlighted(true);
}

void CollectionView::touchesMoved(const Touch& touch) {
    // The cell stays highlighted only while the finger is over the item the touch began on.
    if (pressedItem)
        setPressedHighlighted(indexPathForItem(touch.locationIn(*this)) == pressedItem);
}

void CollectionView::touchesEnded(const Touch& touch) {
    if (!pressedItem)
        return;
    // The index path is copied because pressedItem is reset before the delegate is called.
    const IndexPath pressed = *pressedItem;
    setPressedHighlighted(false);
    pressedItem.reset();
    // Selection needs the release to land on the same item and a delegate to be set.
    if (indexPathForItem(touch.locationIn(*this)) != pressed || itemDelegate == nullptr)
        return;
    // The delegate may let go of this view (a screen replacing its grid) while it runs.
    const auto self = shared_from_this();
    itemDelegate->didSelectItemAt(*this, pressed);
}

void CollectionView::touchesCancelled(const Touch&) {
    // A cancelled touch clears the press without selecting anything.
    setPressedHighlighted(false);
    pressedItem.reset();
}

} // namespace ui
