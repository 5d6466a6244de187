#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace morvella {

// The Soundpacks tab: the two sound packs that ship with the app, each row with the pack's
// picture and name; a row tap opens that pack's patch list on the tab's navigation stack. The
// list is fixed. Made once and kept for the life of the app.
class GroupedPatchesViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    GroupedPatchesViewController();

    void viewDidLoad() override;
    void setUpPadsTableView();

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) override;
    double heightForRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> padsTableView;
    // The pack names: also the names of the packs' pictures and what patches name their pack by.
    const std::vector<std::string> testArray{"Veradune", "Quensil"};

private:
    const std::string& packAt(int row) const;
};

} // namespace morvella
