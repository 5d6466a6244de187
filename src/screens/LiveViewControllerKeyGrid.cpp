// The key grid of the live screen: its collection view's data source and delegate.

#include "model/KeyNames.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "screens/LiveViewController.h"
#include "screens/PadsPacksCell.h"

#include <cmath>

namespace morvella {

// Needs the marble row made by setUpMarbles: the grid's bottom is pinned to stackView, which is
// null before that. The grid is full width and 4/3 as tall as wide, so 390 points wide gives 520
// high.
void LiveViewController::setUpKeyGrid() {
    ui::View& root = *view();
    collectionView->setBackgroundColor(ui::Color::clearColor());
    root.addSubview(collectionView);
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({
        collectionView->bottomAnchor().constraintEqualTo(stackView->topAnchor()),
        collectionView->leftAnchor().constraintEqualTo(root.leftAnchor(), 0),
        collectionView->rightAnchor().constraintEqualTo(root.rightAnchor(), 0),
        collectionView->heightAnchor().constraintEqualTo(collectionView->widthAnchor(),
                                                         ui::Multiplier{4.0 / 3.0}),
    });
    root.addSubview(collectionView);
}

void LiveViewController::updateKeys() {
    collectionView->reloadData();
}

int LiveViewController::numberOfItemsInSection(ui::CollectionView&, int) {
    // The key image name lists are read at the same indexes in cellForItemAt, so each needs at
    // least as many entries as keyNames.
    return static_cast<int>(keyNames.size());
}

std::shared_ptr<ui::CollectionViewCell>
LiveViewController::cellForItemAt(ui::CollectionView& grid, const ui::IndexPath& indexPath) {
    auto cell = grid.dequeueReusableCell<PadsPacksCell>("PadCell", indexPath);
    const auto index = static_cast<std::size_t>(indexPath.item);
    const auto& currentKey = selectionManager.currentKey();
    // Lit only when the current key equals this item's name; the highlighted image is always the
    // lit one, so a touch shows it lit either way.
    const bool lit = currentKey && *currentKey == keyNames[index];
    cell->backgroundImageView->setImage(
        ui::Image::named(lit ? keyOnImageNames[index] : keyOffImageNames[index]));
    cell->backgroundImageView->setHighlightedImage(ui::Image::named(keyOnImageNames[index]));
    return cell;
}

ui::Size LiveViewController::sizeForItemAt(ui::CollectionView& grid,
                                           ui::CollectionViewFlowLayout& layout,
                                           const ui::IndexPath&) {
    const ui::EdgeInsets inset = layout.sectionInset();
    const double spacing = layout.minimumInteritemSpacing();
    // Three keys per row: the width less the left and right insets and two gaps, divided by three
    // and truncated; 390 wide with insets of 10 and spacing of 10 gives (390 − 40) / 3 = 116.67,
    // so 116-point squares.
    const double side =
        std::trunc((grid.bounds().width() - (inset.left + inset.right + 2 * spacing)) / 3);
    return {side, side};
}

void LiveViewController::didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) {
    keyTapped(static_cast<std::size_t>(indexPath.item));
}

void LiveViewController::keyTapped(std::size_t item) {
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
    // Songs are deselected on both sides of selectKey, as in marbleTapped; item is in range
    // because the grid has exactly keyNames.size() items.
    userManager.deselectAllSongs();
    selectionManager.selectKey(std::string(keyNames[item]));
    userManager.deselectAllSongs();
}

} // namespace morvella
