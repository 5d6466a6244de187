/*
 * Shows the packs named in testArray as a table on a black screen and opens a pack's patch list
 * when its row is tapped. The controller serves as both the table's data source and its delegate.
 * Each row shows a pack image and a title. Selecting a row pushes a
 * PaidPatchesAssignViewController bound to that row's pack.
 */
#include "screens/GroupedPatchesViewController.h"

#include "platform/ui/NavigationController.h"
#include "screens/PaidPatchesAssignViewController.h"
#include "screens/PurchasedPadsCell.h"

#include <algorithm>

namespace morvella {

GroupedPatchesViewController::GroupedPatchesViewController() = default;

void GroupedPatchesViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::blackColor());
    setUpPadsTableView();
}

void GroupedPatchesViewController::setUpPadsTableView() {
    padsTableView = PurchasedPadsCell::addList(*view(), *this, *this);
    // The black view shows through.
    padsTableView->setBackgroundColor(ui::Color::clearColor());
}

// The first row is the first pack; every later row the second.
const std::string& GroupedPatchesViewController::packAt(int row) const {
    // A negative row clamps to 0 and any row past 1 clamps to 1, so testArray needs at least two
    // entries; for example, row 5 reads testArray[1].
    return testArray[std::min<std::size_t>(static_cast<std::size_t>(std::max(row, 0)), 1)];
}

int GroupedPatchesViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(testArray.size());
}

std::shared_ptr<ui::TableViewCell>
GroupedPatchesViewController::cellForRowAt(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell =
        table.dequeueReusableCell<PurchasedPadsCell>(PurchasedPadsCell::identifier, indexPath);
    cell->patchImage->setImage(ui::Image::named(packAt(indexPath.item)));
    // The title uses the row's own entry, while the image goes through packAt.
    cell->courseName->setText(testArray[static_cast<std::size_t>(indexPath.item)]);
    return cell;
}

double GroupedPatchesViewController::heightForRowAt(ui::TableView&, const ui::IndexPath&) {
    return PurchasedPadsCell::rowHeight;
}

void GroupedPatchesViewController::didSelectRowAt(ui::TableView&, const ui::IndexPath& indexPath) {
    ui::NavigationController* navigation = navigationController();
    // Without a navigation controller the tap does nothing.
    if (navigation == nullptr)
        return;
    auto patchList = std::make_shared<PaidPatchesAssignViewController>();
    patchList->patchBatch = packAt(indexPath.item);
    navigation->pushViewController(patchList, true);
}

} // namespace morvella
