#include "platform/ui/CollectionView.h"

#include "platform/core/Fatal.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

Size CollectionViewDelegateFlowLayout::sizeForItemAt(CollectionView&,
                                                     CollectionViewFlowLayout& layout,
                                                     const IndexPath&) {
    return layout.itemSize();
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> flowLayout)
    : View(frame), layout(std::move(flowLayout)) {
    layout->collectionView = this;
    setClipsToBounds(true);
}

CollectionView::~CollectionView() {
    if (layout->collectionView == this)
        layout->collectionView = nullptr;
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    source = dataSource;
    reloadData();
}

void CollectionView::registerCell(const std::string& reuseIdentifier,
                                  std::function<std::shared_ptr<CollectionViewCell>(Rect)> make) {
    factories[reuseIdentifier] = std::move(make);
}

void CollectionView::wrongCellClass(const std::string& reuseIdentifier) {
    core::fatalError("the cell dequeued for \"" + reuseIdentifier +
                     "\" is not of the class asked for");
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                    const IndexPath& indexPath) {
    const auto factory = factories.find(reuseIdentifier);
    if (factory == factories.end()) {
        core::fatalError("could not dequeue a cell with identifier \"" + reuseIdentifier +
                         "\": no cell class is registered for it");
    }
    auto& spares = spareCells[reuseIdentifier];
    // The cell that showed this item before, if spare: it already looks nearly right.
    auto spare = std::find_if(spares.begin(), spares.end(),
                              [&](const auto& cell) { return cell->shownItem == indexPath; });
    if (spare == spares.end() && !spares.empty())
        spare = spares.end() - 1;
    if (spare != spares.end()) {
        auto cell = *spare;
        spares.erase(spare);
        cell->prepareForReuse();
        return cell;
    }
    auto cell = factory->second(Rect{});
    cell->identifier = reuseIdentifier;
    addSubview(cell);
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
    for (const auto& [indexPath, frame] : layout->itemFrames()) {
        if (frame.contains(point))
            return indexPath;
    }
    return std::nullopt;
}

void CollectionView::layoutSubviews() {
    const bool resized = bounds().size != laidOutSize;
    if (!needsReload && !resized)
        return;
    laidOutSize = bounds().size;
    if (needsReload) {
        for (auto& [indexPath, cell] : visibleCells) {
            cell->setHighlighted(false);
            spareCells[cell->identifier].push_back(cell);
        }
        visibleCells.clear();
    }
    layout->prepare(*this);
    const Rect visible = bounds();
    auto isVisible = [&](const Rect& frame) {
        return frame.maxX() > visible.minX() && frame.minX() < visible.maxX() &&
               frame.maxY() > visible.minY() && frame.minY() < visible.maxY();
    };
    if (needsReload) {
        needsReload = false;
        for (const auto& [indexPath, frame] : layout->itemFrames()) {
            if (!isVisible(frame) || source == nullptr)
                continue;
            auto cell = source->cellForItemAt(*this, indexPath);
            cell->shownItem = indexPath;
            cell->setFrame(frame);
            cell->setHidden(false);
            visibleCells[indexPath] = std::move(cell);
        }
    } else {
        for (const auto& [indexPath, frame] : layout->itemFrames()) {
            if (auto cell = cellForItem(indexPath))
                cell->setFrame(frame);
        }
    }
    for (const auto& [identifier, spares] : spareCells) {
        for (const auto& cell : spares)
            cell->setHidden(true);
    }
}

void CollectionView::setPressedHighlighted(bool highlighted) {
    if (!pressedItem)
        return;
    if (auto cell = cellForItem(*pressedItem))
        cell->setHighlighted(highlighted);
}

void CollectionView::touchesBegan(const Touch& touch) {
    pressedItem = indexPathForItem(touch.locationIn(*this));
    setPressedHighlighted(true);
}

void CollectionView::touchesMoved(const Touch& touch) {
    if (pressedItem)
        setPressedHighlighted(indexPathForItem(touch.locationIn(*this)) == pressedItem);
}

void CollectionView::touchesEnded(const Touch& touch) {
    if (!pressedItem)
        return;
    const IndexPath pressed = *pressedItem;
    setPressedHighlighted(false);
    pressedItem.reset();
    if (indexPathForItem(touch.locationIn(*this)) != pressed || itemDelegate == nullptr)
        return;
    // The delegate may let go of this view (a screen replacing its grid) while it runs.
    const auto self = shared_from_this();
    itemDelegate->didSelectItemAt(*this, pressed);
}

void CollectionView::touchesCancelled(const Touch&) {
    setPressedHighlighted(false);
    pressedItem.reset();
}

} // namespace ui
