/*
 * Places items in rows for a collection view. The setters store a value and ask the attached view
 * for a layout pass. prepare rebuilds every frame and the content size from the view's current
 * width, data source and delegate, and the collection view reads them back through itemFrames and
 * contentSize.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace ui {

void CollectionViewFlowLayout::setSectionInset(EdgeInsets sectionInset) {
    inset = sectionInset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setItemSize(Size itemSize) {
    size = itemSize;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    interitemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    lineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout() {
    // A layout that is not attached to a view only stores the new value.
    if (collectionView != nullptr)
        collectionView->setNeedsLayout();
}

void CollectionViewFlowLayout::prepare(CollectionView& view) {
    frames.clear();
    const double width = view.bounds().width();
    // Resetting first means a missing data source leaves no frames and a content height of 0.
    content = {width, 0};
    CollectionViewDataSource* source = view.dataSource();
    if (source == nullptr)
        return;
    // Item sizes come from the delegate only when it is a CollectionViewDelegateFlowLayout;
    // otherwise every item uses itemSize.
    auto* sizer = dynamic_cast<CollectionViewDelegateFlowLayout*>(view.delegate());
    const double available = width - inset.left - inset.right;

    double top = 0;
    std::vector<std::pair<IndexPath, Size>> row;
    double rowWidth = 0;
    // placeRow lays out the pending row at top and returns its height. For example, with available
    // 300 and two items 100 wide, gap = (300 - 200) / 1 = 100, so the items sit at inset.left and
    // inset.left + 200.
    auto placeRow = [&] {
        double rowHeight = 0;
        for (const auto& [indexPath, itemSize] : row)
            rowHeight = std::max(rowHeight, itemSize.height);
        double x = inset.left;
        double gap = 0;
        if (row.size() == 1) {
            // A lone item is centred, since a gap cannot be spread over zero spaces. With
            // available 300 and width 100 it sits at inset.left + 100.
            x += (available - row.front().second.width) / 2;
        } else {
            double widths = 0;
            for (const auto& [indexPath, itemSize] : row)
                widths += itemSize.width;
            gap = (available - widths) / static_cast<double>(row.size() - 1);
        }
        for (const auto& [indexPath, itemSize] : row) {
            // Each item is centred vertically in its row: in a row 60 high, an item 40 high sits
            // 10 below the row's top.
            frames.push_back({indexPath, {{x, top + (rowHeight - itemSize.height) / 2}, itemSize}});
            x += itemSize.width + gap;
        }
        row.clear();
        rowWidth = 0;
        return rowHeight;
    };

    const int sections = source->numberOfSections(view);
    for (int section = 0; section < sections; ++section) {
        top += inset.top;
        const int items = source->numberOfItemsInSection(view, section);
        for (int item = 0; item < items; ++item) {
            const IndexPath indexPath{section, item};
            Size itemSize = sizer != nullptr ? sizer->sizeForItemAt(view, *this, indexPath) : size;
            // Sizes computed from a collection view not laid out yet may come out negative.
            itemSize = {std::max(0.0, itemSize.width), std::max(0.0, itemSize.height)};
            // A row breaks before an item that would overflow it. The first item of a row is
            // always taken, so an item wider than the available width gets a row to itself, and
            // centring gives it a negative offset.
            if (!row.empty() && rowWidth + interitemSpacing + itemSize.width > available) {
                top += placeRow() + lineSpacing;
            }
            // rowWidth counts the minimum spacing only to decide what fits; the spacing actually
            // placed comes from the room left over in placeRow.
            rowWidth += (row.empty() ? 0 : interitemSpacing) + itemSize.width;
            row.emplace_back(indexPath, itemSize);
        }
        if (!row.empty())
            top += placeRow();
        top += inset.bottom;
    }
    // The content height is the sum over sections of insets, row heights and line spacing.
    content = {width, top};
}

} // namespace ui
