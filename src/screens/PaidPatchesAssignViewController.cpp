/*
 * Lists the patches of the pack named by patchBatch and opens the slot sheet for a tapped row.
 * Every data-source call reads the pack again through packPatches, so the row count and each cell
 * come from the library as it is at that moment. A reloadPatchesTableView notification, observed
 * from viewDidLoad, reloads the list. Each call that takes a row index checks it against the list
 * it has just read.
 */
#include "screens/PaidPatchesAssignViewController.h"

#include "model/Notifications.h"
#include "platform/ui/NavigationController.h"
#include "screens/PatchPicture.h"
#include "screens/PurchasedPadsCell.h"
#include "screens/SlotViewController.h"

namespace morvella {

PaidPatchesAssignViewController::PaidPatchesAssignViewController()
    : userManager(UserManager::shared()), patchesManager(PatchesManager::shared()) {
}

PaidPatchesAssignViewController::~PaidPatchesAssignViewController() {
    // A list is made for every pack row tapped and goes when the user goes back.
    for (auto observer : observers)
        core::NotificationCenter::defaultCenter().removeObserver(observer);
}

void PaidPatchesAssignViewController::viewDidLoad() {
    // The id is kept so the destructor can unregister it, since the closure captures this.
    observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
        notifications::reloadPatchesTableView, [this] { reloadPatchesTableView(); }));
    // The back control; the bar is the sound-pack list's too and keeps this tint.
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar().setTintColor(ui::Color::whiteColor());
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::blackColor());
    setUpPatchesTableView();
    patchesTableView->setBackgroundColor(ui::Color::blackColor());
}

// The table is null until setUpPatchesTableView runs, which happens after the observer is
// registered in viewDidLoad.
void PaidPatchesAssignViewController::reloadPatchesTableView() {
    if (patchesTableView)
        patchesTableView->reloadData();
}

void PaidPatchesAssignViewController::setUpPatchesTableView() {
    patchesTableView = PurchasedPadsCell::addList(*view(), *this, *this);
}

// With no pack name set, the screen lists nothing and does not query the library.
std::vector<std::shared_ptr<Patch>> PaidPatchesAssignViewController::packPatches() const {
    return patchBatch ? userManager.patchesInPack(*patchBatch)
                      : std::vector<std::shared_ptr<Patch>>{};
}

void PaidPatchesAssignViewController::didSelectRowAt(ui::TableView&,
                                                     const ui::IndexPath& indexPath) {
    auto sheet = std::make_shared<SlotViewController>();
    sheet->setModalTransitionStyle(ui::ModalTransitionStyle::coverVertical);
    // The pack is read again here, so a row left over from an older, longer list is ignored rather
    // than indexing past the end.
    const auto patches = packPatches();
    const auto row = static_cast<std::size_t>(indexPath.item);
    if (row >= patches.size())
        return;
    // The sheet receives the patch itself: tapping row 2 of a five-patch pack passes patches[2].
    sheet->passedPatch = patches[row];
    present(sheet, true);
}

int PaidPatchesAssignViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(packPatches().size());
}

std::shared_ptr<ui::TableViewCell>
PaidPatchesAssignViewController::cellForRowAt(ui::TableView& table,
                                              const ui::IndexPath& indexPath) {
    auto cell =
        table.dequeueReusableCell<PurchasedPadsCell>(PurchasedPadsCell::identifier, indexPath);
    const auto patches = packPatches();
    const auto row = static_cast<std::size_t>(indexPath.item);
    // A row past the current list gets the dequeued cell without filling it.
    if (row >= patches.size())
        return cell;
    const Patch& patch = *patches[row];
    cell->patchImage->setImage(patchPicture(patch, patch.marbleUnselectedImage));
    cell->courseName->setText(patch.name);
    // Set on every use, so a reused cell never keeps another patch's words.
    cell->descriptionText->setText(patchesManager.descriptionFor(patch.name));
    return cell;
}

// The height comes from the cell's shared constant, so both pack lists use the same row height.
double PaidPatchesAssignViewController::heightForRowAt(ui::TableView&, const ui::IndexPath&) {
    return PurchasedPadsCell::rowHeight;
}

} // namespace morvella
