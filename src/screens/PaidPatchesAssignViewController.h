#pragma once

#include "model/PatchesManager.h"
#include "model/UserManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvella {

// The stored patches of one sound pack, each row with the patch's ringless marble, its name and
// its description; a row tap opens the slot-assignment sheet for that patch. The list asks the
// library afresh for every row and reloads whenever a slot assignment is stored. The presenter
// sets `patchBatch` (the pack's name) before the screen is shown.
class PaidPatchesAssignViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    PaidPatchesAssignViewController();
    ~PaidPatchesAssignViewController() override;

    void viewDidLoad() override;
    void reloadPatchesTableView();
    void setUpPatchesTableView();

    void didSelectRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) override;
    double heightForRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    UserManager& userManager;
    PatchesManager& patchesManager;
    std::shared_ptr<ui::TableView> patchesTableView;
    std::optional<std::string> patchBatch;

private:
    std::vector<std::shared_ptr<Patch>> packPatches() const;

    std::vector<core::NotificationCenter::ObserverId> observers;
};

} // namespace morvella
