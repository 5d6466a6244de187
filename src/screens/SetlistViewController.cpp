/*
 * Shows the song list under a top bar that follows the current selection, and turns row taps into
 * starting or stopping playback. viewDidLoad builds the footer, then the top bar, then the table
 * pinned beneath it, and registers for the notifications that reload the table or redraw the bar;
 * the destructor unregisters them. Every data-source call reads userManager.allSongs() again and
 * ignores rows past its end. Rows are reordered through moveRowAt and deleted through a trailing
 * swipe action, and drops are accepted only from drags that begin in the app.
 */
#include "screens/SetlistViewController.h"

#include "model/Notifications.h"
#include "platform/ui/GraphicsImageRenderer.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/Screen.h"
#include "screens/NewSongVC.h"
#include "screens/PatchPicture.h"
#include "screens/ScreenFonts.h"
#include "screens/SetlistCell.h"
#include "screens/TopBarHeight.h"

#include <algorithm>

namespace morvella {
namespace {

// The footer's only fixed size; its width starts at zero and its contents are centred in it.
constexpr double footerHeight = 150;
constexpr double addImageSide = 50;
constexpr double deleteImageSide = 60;

} // namespace

// Every view is created here, so setUpFooter can attach the footer to tableView before
// setUpTableView configures the table.
SetlistViewController::SetlistViewController()
    : selectionManager(SelectionManager::shared()), userManager(UserManager::shared()),
      topBar(std::make_shared<ui::View>()), tableView(std::make_shared<ui::TableView>()),
      footerView(std::make_shared<ui::View>(ui::makeRect(0, 0, 0, footerHeight))),
      addImageView(std::make_shared<ui::ImageView>()), addLabel(std::make_shared<ui::Label>()),
      addButton(std::make_shared<ui::Button>()) {
}

SetlistViewController::~SetlistViewController() {
    // The app keeps this screen to the end; a test that lets go of one must not leave it
    // registered.
    for (auto observer : observers)
        core::NotificationCenter::defaultCenter().removeObserver(observer);
}

void SetlistViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::blackColor());
    // The footer goes first, because it only needs tableView to exist, which the constructor
    // guarantees.
    setUpFooter();
    // The top bar is in the view before the table is pinned to it.
    updateTopBar();
    setUpTableView();
    auto& center = core::NotificationCenter::defaultCenter();
    // Each id is kept so the destructor can remove it, since both closures capture this.
    observers.push_back(center.addObserver(notifications::reloadSetlistViewController,
                                           [this] { reloadSetlistViewController(); }));
    observers.push_back(
        center.addObserver(notifications::updateTopBar, [this] { updateTopBar(); }));
}

void SetlistViewController::setUpFooter() {
    footerView->setBackgroundColor(ui::Color::clearColor());
    ui::View& footer = *footerView;

    addImageView->setImage(ui::Image::named("+_444044"));
    addImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    footer.addSubview(addImageView);
    ui::Constraint::activate({
        addImageView->widthAnchor().constraintEqualToConstant(addImageSide),
        addImageView->heightAnchor().constraintEqualToConstant(addImageSide),
        addImageView->centerXAnchor().constraintEqualTo(footer.centerXAnchor()),
        addImageView->centerYAnchor().constraintEqualTo(footer.centerYAnchor()),
    });

    addLabel->setText("Add Song");
    addLabel->setFont(bundleFont("ProximaNova-Regular", 20));
    addLabel->setTextColor(ui::Color::grayColor());
    addLabel->setTextAlignment(ui::TextAlignment::center);
    // Zero lines lets the label wrap onto as many lines as its text needs.
    addLabel->setNumberOfLines(0);
    addLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    footer.addSubview(addLabel);
    ui::Constraint::activate({
        addLabel->topAnchor().constraintEqualTo(addImageView->bottomAnchor()),
        addLabel->centerXAnchor().constraintEqualTo(footer.centerXAnchor()),
    });

    // In front of the picture and the label: the whole footer is the button.
    addButton->addTarget(this, &SetlistViewController::addBtnAction,
                         ui::ControlEvent::touchUpInside);
    addButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    footer.addSubview(addButton);
    ui::Constraint::activate({
        addButton->leadingAnchor().constraintEqualTo(footer.leadingAnchor()),
        addButton->trailingAnchor().constraintEqualTo(footer.trailingAnchor()),
        addButton->topAnchor().constraintEqualTo(footer.topAnchor()),
        addButton->bottomAnchor().constraintEqualTo(footer.bottomAnchor()),
    });
    // Set as the table's footer, so the add control scrolls into view after the last song.
    tableView->setTableFooterView(footerView);
}

// Only presents the sheet; the list is not reloaded here, but only when the reload notification
// arrives.
void SetlistViewController::addBtnAction(ui::Control*) {
    auto sheet = std::make_shared<NewSongVC>();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
    present(sheet, true);
}

void SetlistViewController::updateTopBar() {
    // Runs at load and on every updateTopBar notification, so each step below is repeated on each
    // call; the picture comes from topBarPictures for the current selection.
    auto picture = topBarPictures.dissolveToSelection(*topBar, selectionManager,
                                                      topBarDissolveSeconds, topBarImage);

    ui::View& root = *view();
    topBar->setBackgroundColor(ui::Color::blackColor());
    // The picture is as high as the live screen's bar, which may be higher than this one: what
    // stands out would cover the first row.
    topBar->setClipsToBounds(true);
    topBar->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(topBar);
    // The bar takes the live screen's height as it is now; a height it had before goes, so the
    // two never contradict each other.
    if (!topBarHeightConstraint || topBarHeightConstraint->constant() != topBarHeight) {
        if (topBarHeightConstraint)
            topBarHeightConstraint->setActive(false);
        topBarHeightConstraint = topBar->heightAnchor().constraintEqualToConstant(topBarHeight);
    }
    // Activated again on every call; the stored height constraint is reused as it is when
    // topBarHeight has not changed.
    ui::Constraint::activate({
        topBar->leftAnchor().constraintEqualTo(root.leftAnchor()),
        topBar->rightAnchor().constraintEqualTo(root.rightAnchor()),
        topBar->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor()),
        topBarHeightConstraint,
    });
    // Placed last, because it is positioned against topBar and root after both are laid out by the
    // constraints above.
    TopBarPictures::place(*picture, *topBar, root);
}

void SetlistViewController::setUpTableView() {
    ui::TableView& table = *tableView;
    // Registered before anything can dequeue under cellIdentifier.
    table.registerClass<SetlistCell>(cellIdentifier);
    table.setShowsVerticalScrollIndicator(false);
    table.setBackgroundColor(ui::Color::blackColor());
    table.setDataSource(this);
    table.setDelegate(this);
    // The drag and drop delegates let rows be dragged within the table; dropSessionDidUpdate
    // decides which drops are accepted.
    table.setDragDelegate(this);
    table.setDropDelegate(this);
    table.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::View& root = *view();
    root.addSubview(tableView);
    // The top is pinned to topBar, which updateTopBar must already have added to the view.
    ui::Constraint::activate({
        table.leftAnchor().constraintEqualTo(root.leftAnchor()),
        table.rightAnchor().constraintEqualTo(root.rightAnchor()),
        table.bottomAnchor().constraintEqualTo(root.bottomAnchor()),
        table.topAnchor().constraintEqualTo(topBar->bottomAnchor()),
    });
}

void SetlistViewController::reloadSetlistViewController() {
    tableView->reloadData();
}

void SetlistViewController::setEditing(bool isEditing, bool animated) {
    // Keeps the controller's own flag in step with the table's editing state.
    editing = isEditing;
    tableView->setEditing(isEditing, animated);
}

int SetlistViewController::numberOfRowsInSection(ui::TableView&, int) {
    // The count comes from the library on each call, matching what cellForRowAt reads.
    return static_cast<int>(userManager.allSongs().size());
}

std::shared_ptr<ui::TableViewCell>
SetlistViewController::cellForRowAt(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Read fresh for every cell: with five songs left, row 5 gets the dequeued cell unfilled.
    const auto songs = userManager.allSongs();
    auto cell = table.dequeueReusableCell<SetlistCell>(cellIdentifier, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.item);
    if (row >= songs.size())
        return cell;
    const Song& song = *songs[row];
    cell->titleLbl->setText(song.name);
    cell->keyLbl->setText(song.key);
    // The ringless marble, also for the selected song.
    const auto patch = song.patch.get();
    // A song with no patch clears the marble, so a reused cell does not keep an earlier song's
    // picture.
    cell->marbleImageView->setImage(patch ? patchPicture(*patch, patch->marbleUnselectedImage)
                                          : std::nullopt);
    cell->setShowsReorderControl(true);
    cell->setIndentationLevel(10);
    // White marks the selected song; other songs get clear, which also removes a reused cell's
    // white border.
    cell->contentView()->layer().setBorderColor(song.isSelected.get() ? ui::Color::whiteColor()
                                                                      : ui::Color::clearColor());
    // An inset as wide as the screen leaves the separator no room.
    cell->setSeparatorInset({0, 0, 0, ui::Screen::main().bounds().width()});
    return cell;
}

double SetlistViewController::heightForRowAt(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}

// A tap toggles the song. On the selected song it clears patch and key, stops all sound and
// deselects every song. On any other song it switches the selection and starts that song's patch
// in its key.
void SetlistViewController::didSelectRowAt(ui::TableView&, const ui::IndexPath& indexPath) {
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
    const auto songs = userManager.allSongs();
    const auto row = static_cast<std::size_t>(indexPath.item);
    if (row >= songs.size())
        return;
    const std::shared_ptr<Song> song = songs[row];
    AudioManager& audioManager = selectionManager.audioManager;
    if (song->isSelected.get()) {
        selectionManager.setCurrentPatch(nullptr);
        selectionManager.setCurrentKey(std::nullopt);
        audioManager.stopAll();
        userManager.deselectAllSongs();
        return;
    }
    // Read before anything changes.
    const std::shared_ptr<Patch> patch = song->patch.get();
    const std::string key = song->key.get();
    // A song without a patch changes nothing, and the previous selection and sound stay as they
    // were.
    if (!patch)
        return;
    selectionManager.setCurrentPatch(patch);
    selectionManager.setCurrentKey(key);
    // Everything is stopped before play, so only the new song's patch sounds.
    audioManager.stopAll();
    audioManager.play(key, patch);
    audioManager.scheduleManagingTimer();
    userManager.selectSong(song);
}

void SetlistViewController::moveRowAt(ui::TableView&, const ui::IndexPath& source,
                                      const ui::IndexPath& destination) {
    // Only the library's order changes here; the table is not reloaded.
    userManager.moveSong(source.item, destination.item);
}

std::shared_ptr<ui::SwipeActionsConfiguration>
SetlistViewController::trailingSwipeActionsConfigurationForRowAt(ui::TableView&,
                                                                 const ui::IndexPath& indexPath) {
    // The row index is captured when the configuration is made, not the song.
    const int row = indexPath.item;
    auto remove = std::make_shared<ui::ContextualAction>(
        ui::ContextualActionStyle::normal, "",
        [this, row](ui::ContextualAction&, ui::View&,
                    const ui::ContextualAction::CompletionHandler& completion) {
            // The row as it was when the swipe began; the table closes its actions whenever it
            // reloads, so it still names the song the user swiped.
            const auto songs = userManager.allSongs();
            if (static_cast<std::size_t>(row) < songs.size())
                userManager.deleteSong(songs[static_cast<std::size_t>(row)]);
            // Reloaded even when the row was out of range, so the table matches the library again.
            tableView->reloadData();
            completion(true);
        });
    // Drawn 60 points square; if the "Delete" image cannot be found, the image stays blank.
    remove->setImage(ui::GraphicsImageRenderer({deleteImageSide, deleteImageSide})
                         .image([](ui::ImageRendererContext& context) {
                             if (auto picture = ui::Image::named("Delete")) {
                                 context.draw(*picture,
                                              ui::makeRect(0, 0, deleteImageSide, deleteImageSide));
                             }
                         }));
    remove->setBackgroundColor(ui::Color::blackColor());
    return std::make_shared<ui::SwipeActionsConfiguration>(
        std::vector<std::shared_ptr<ui::ContextualAction>>{remove});
}

ui::TableViewDropProposal
SetlistViewController::dropSessionDidUpdate(ui::TableView&, ui::DropSession& session,
                                            const std::optional<ui::IndexPath>&) {
    // Drags that began in the app are accepted as moves into the destination row; any other drop
    // is cancelled.
    if (session.localDragSession() != nullptr) {
        return {ui::DropOperation::move, ui::TableViewDropIntent::insertAtDestinationIndexPath};
    }
    return {ui::DropOperation::cancel, ui::TableViewDropIntent::unspecified};
}

void SetlistViewController::performDropWith(ui::TableView&, ui::DropSession&,
                                            const std::optional<ui::IndexPath>&) {
    // A row dragged within the table reaches the library through moveRowAt.
}

std::vector<ui::DragItem>
SetlistViewController::itemsForBeginningDragSession(ui::TableView&, ui::DragSession&,
                                                    const ui::IndexPath&) {
    // One empty item provider: the drag carries no data, only the row being moved.
    return {ui::DragItem(std::make_shared<ui::ItemProvider>())};
}

} // namespace morvella
