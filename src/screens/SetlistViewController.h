#pragma once

#include "model/UserManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"
#include "playback/SelectionManager.h"
#include "screens/TopBarPictures.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvella {

// The Setlist tab: the user's songs in setlist order, each row with its title, key and patch
// marble, the selected song's row framed in white; a top bar with the sounding patch's picture;
// an "Add Song" footer that opens the new-song sheet. A row tap plays the song's patch in its key
// (or, on the selected song, stops everything); rows are deleted by swiping left and moved by
// dragging. The rows are read from the library afresh every time; the screen keeps nothing but
// its top bar's last picture. Made once and kept for the life of the app.
class SetlistViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TableViewDragDelegate,
                              public ui::TableViewDropDelegate {
public:
    static constexpr const char* cellIdentifier = "SetlistCell";
    static constexpr double rowHeight = 150;
    static constexpr double topBarDissolveSeconds = 1.4;

    SetlistViewController();
    ~SetlistViewController() override;

    void viewDidLoad() override;
    void updateTopBar();
    void addBtnAction(ui::Control* sender);
    void reloadSetlistViewController();
    // The base keeps the flag; the table shows its reorder controls while editing.
    void setEditing(bool editing, bool animated);
    bool isEditing() const { return editing; }

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) override;
    double heightForRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void moveRowAt(ui::TableView& tableView, const ui::IndexPath& source,
                   const ui::IndexPath& destination) override;
    std::shared_ptr<ui::SwipeActionsConfiguration>
    trailingSwipeActionsConfigurationForRowAt(ui::TableView& tableView,
                                              const ui::IndexPath& indexPath) override;
    ui::TableViewDropProposal
    dropSessionDidUpdate(ui::TableView& tableView, ui::DropSession& session,
                         const std::optional<ui::IndexPath>& destinationIndexPath) override;
    void performDropWith(ui::TableView& tableView, ui::DropSession& session,
                         const std::optional<ui::IndexPath>& destinationIndexPath) override;
    std::vector<ui::DragItem> itemsForBeginningDragSession(ui::TableView& tableView,
                                                           ui::DragSession& session,
                                                           const ui::IndexPath& indexPath) override;

    SelectionManager& selectionManager;
    UserManager& userManager;
    const std::shared_ptr<ui::View> topBar;
    std::optional<ui::Image> topBarImage;
    const std::shared_ptr<ui::TableView> tableView;
    // The footer's parts.
    const std::shared_ptr<ui::View> footerView;
    const std::shared_ptr<ui::ImageView> addImageView;
    const std::shared_ptr<ui::Label> addLabel;
    const std::shared_ptr<ui::Button> addButton;

private:
    void setUpFooter();
    void setUpTableView();

    TopBarPictures topBarPictures;
    std::shared_ptr<ui::Constraint> topBarHeightConstraint;
    std::vector<core::NotificationCenter::ObserverId> observers;
    bool editing = false;
};

} // namespace morvella
