/*
 * Builds and runs the live screen. setUpMarbles wraps each slot's image view in its button and
 * stacks the three buttons along the bottom, setUpKeyGrid hangs the key grid on that row, and
 * updateTopBar hangs the top bar on the grid. A marble tap hands its slot's patch to the shared
 * SelectionManager and cross-fades every marble to match. The top bar and the keys redraw on the
 * updateTopBar and updateKeys notifications, whose observers stay in observers until the
 * destructor removes them.
 */
#include "screens/LiveViewController.h"

#include "model/Notifications.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "screens/ImageCrossFader.h"
#include "screens/PadsPacksCell.h"
#include "screens/PatchPicture.h"
#include "screens/TopBarHeight.h"

#include <algorithm>

namespace morvella {
namespace {

constexpr double marbleDissolveSeconds = 0.2;

// The 60 by 60 item size is only a starting value: sizeForItemAt replaces it, and the section
// insets set here enter that calculation.
std::shared_ptr<ui::CollectionView> makeKeyGrid() {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset({0, 10, 10, 10});
    layout->setItemSize({60, 60});
    return std::make_shared<ui::CollectionView>(ui::Rect{}, std::move(layout));
}

} // namespace

LiveViewController::LiveViewController()
    : selectionManager(SelectionManager::shared()), userManager(UserManager::shared()),
      topBar(std::make_shared<ui::View>()), imageView(std::make_shared<ui::ImageView>()),
      imageView2(std::make_shared<ui::ImageView>()), imageView3(std::make_shared<ui::ImageView>()),
      marbleViewLeft(std::make_shared<ui::Button>()),
      marbleViewCenter(std::make_shared<ui::Button>()),
      marbleViewRight(std::make_shared<ui::Button>()), collectionView(makeKeyGrid()) {
}

LiveViewController::~LiveViewController() {
    // The app keeps this screen to the end; a test that lets go of one must not leave it
    // registered.
    for (auto observer : observers)
        core::NotificationCenter::defaultCenter().removeObserver(observer);
}

void LiveViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::blackColor());
    // Must come first: setUpKeyGrid reads stackView, and updateTopBar constrains the bar to the
    // grid, which setUpKeyGrid adds to the view.
    setUpMarbles();
    setUpKeyGrid();
    updateTopBar();
    // Makes slot one's patch current only when nothing is, then cross-fades the marbles set above
    // to match.
    selectFirstSlotPatch();
    collectionView->registerClass<PadsPacksCell>("PadCell");
    // After selectFirstSlotPatch, so that the posts it causes do not reach this screen.
    auto& center = core::NotificationCenter::defaultCenter();
    // Each id is kept so the destructor can remove the observer before the captured this goes
    // away.
    observers.push_back(
        center.addObserver(notifications::updateTopBar, [this] { updateTopBar(); }));
    observers.push_back(center.addObserver(notifications::updateKeys, [this] { updateKeys(); }));
}

void LiveViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Repeats the whole marble setup on every appearance, so the pictures match slot and selection
    // changes made while the screen was hidden; only the stack view is made once.
    setUpMarbles();
}

void LiveViewController::viewDidLayoutSubviews() {
    topBarHeight = topBar->frame().height();
}

// A fresh list on each call, reading the slots at that moment: left pairs with slot one, centre
// with two, right with three. thisUser must be loaded.
std::vector<LiveViewController::Marble> LiveViewController::marbles() const {
    const User& user = *userManager.thisUser;
    return {{user.slotOne.get(), *imageView, *marbleViewLeft,
             &LiveViewController::marbleViewLeftAction},
            {user.slotTwo.get(), *imageView2, *marbleViewCenter,
             &LiveViewController::marbleViewCenterAction},
            {user.slotThree.get(), *imageView3, *marbleViewRight,
             &LiveViewController::marbleViewRightAction}};
}

std::optional<ui::Image>
LiveViewController::marblePicture(const std::shared_ptr<Patch>& patch) const {
    // An empty slot shows no picture.
    if (!patch)
        return std::nullopt;
    const auto& current = selectionManager.currentPatch();
    // Patches are matched by name, so a slot patch whose name equals the current patch's gets the
    // selected picture even when it is a different object.
    const bool isCurrent = current && current->name.get() == patch->name.get();
    return patchPicture(*patch,
                        isCurrent ? patch->marbleSelectedImage : patch->marbleUnselectedImage);
}

void LiveViewController::setUpMarbles() {
    for (const Marble& marble : marbles()) {
        marble.imageView.setImage(marblePicture(marble.patch));
        marble.imageView.setContentMode(ui::ContentMode::scaleAspectFit);
        marble.imageView.setTintColor(ui::Color::grayColor());
        marble.button.addTarget(this, marble.action, ui::ControlEvent::touchUpInside);
        marble.button.addSubview(marble.imageView.shared_from_this());
        marble.imageView.setTranslatesAutoresizingMaskIntoConstraints(false);
        // The image view is centred in its button and matched to its width and height, so the
        // picture fills the button.
        ui::Constraint::activate({
            marble.imageView.centerXAnchor().constraintEqualTo(marble.button.centerXAnchor()),
            marble.imageView.centerYAnchor().constraintEqualTo(marble.button.centerYAnchor()),
            marble.imageView.widthAnchor().constraintEqualTo(marble.button.widthAnchor()),
            marble.imageView.heightAnchor().constraintEqualTo(marble.button.heightAnchor()),
        });
    }
    // One marble row for the life of the screen: the key grid is constrained to it.
    if (!stackView) {
        stackView = std::make_shared<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{
            marbleViewLeft, marbleViewCenter, marbleViewRight});
        stackView->setAxis(ui::Axis::horizontal);
        stackView->setDistribution(ui::StackDistribution::fillEqually);
        stackView->setBackgroundColor(ui::Color::clearColor());
        stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    ui::View& root = *view();
    root.addSubview(stackView);
    // fillEqually gives each button a third of the width, and the row is a sixth as high as wide:
    // a 390-point-wide view gives a 65-point row of 130-point buttons.
    ui::Constraint::activate({
        stackView->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor(), -15),
        stackView->leftAnchor().constraintEqualTo(root.leftAnchor()),
        stackView->rightAnchor().constraintEqualTo(root.rightAnchor()),
        stackView->heightAnchor().constraintEqualTo(stackView->widthAnchor(),
                                                    ui::Multiplier{1.0 / 6.0}),
    });
}

void LiveViewController::updateTopBar() {
    // crossFade is scaled by 50: a stored 0.01 gives 0.5 seconds, 0.02 gives 1 second. The
    // returned picture is positioned by place below.
    const float halfFadeSeconds = userManager.thisUser->crossFade.get() * 50.0F;
    auto picture = topBarPictures.dissolveToSelection(
        *topBar, selectionManager, static_cast<double>(halfFadeSeconds), topBarImage);

    ui::View& root = *view();
    topBar->setBackgroundColor(ui::Color::blackColor());
    // The picture keeps its own height and is centred on the bar. Where the bar is lower than the
    // picture (under a tab bar it is), the picture would spill over the first row of keys, and
    // the bar, brought to the front again here, would hide their tops.
    topBar->setClipsToBounds(true);
    topBar->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added and constrained again on every call; the bar's bottom meets the grid's top, so the
    // grid must already be in the view.
    root.addSubview(topBar);
    ui::Constraint::activate({
        topBar->leftAnchor().constraintEqualTo(root.leftAnchor()),
        topBar->rightAnchor().constraintEqualTo(root.rightAnchor()),
        topBar->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor()),
        topBar->bottomAnchor().constraintEqualTo(collectionView->topAnchor()),
    });
    TopBarPictures::place(*picture, *topBar, root);
}

void LiveViewController::selectFirstSlotPatch() {
    // Returns early when a patch is already current, so that selection is kept and the marbles are
    // not refreshed here.
    if (selectionManager.currentPatch())
        return;
    if (auto patch = userManager.thisUser->slotOne.get())
        selectionManager.setCurrentPatch(patch);
    // Runs even when slot one is empty, so the marbles still match the current state.
    refreshMarbleImages();
}

void LiveViewController::refreshMarbleImages() {
    for (const Marble& marble : marbles()) {
        ImageCrossFader().crossFadeImageView(marble.imageView, marblePicture(marble.patch),
                                             marbleDissolveSeconds);
    }
}

std::shared_ptr<Patch> LiveViewController::slotPatch(MarbleSlot slot) const {
    const User& user = *userManager.thisUser;
    switch (slot) {
    case MarbleSlot::one:
        return user.slotOne.get();
    case MarbleSlot::two:
        return user.slotTwo.get();
    case MarbleSlot::three:
        return user.slotThree.get();
    }
    return nullptr;
}

void LiveViewController::marbleTapped(MarbleSlot slot) {
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
    // Songs are deselected on both sides of selectPatch, so they end deselected whatever
    // selectPatch does to them.
    userManager.deselectAllSongs();
    // Slots are never empty once the library is loaded; an empty one selects nothing.
    if (auto patch = slotPatch(slot))
        selectionManager.selectPatch(patch);
    userManager.deselectAllSongs();
    // After the selection changes, so the tapped marble fades to its selected picture and the
    // other two to their unselected ones.
    refreshMarbleImages();
}

// The three buttons map to slots one, two and three, in the same order as marbles().
void LiveViewController::marbleViewLeftAction(ui::Control*) {
    marbleTapped(MarbleSlot::one);
}

void LiveViewController::marbleViewCenterAction(ui::Control*) {
    marbleTapped(MarbleSlot::two);
}

void LiveViewController::marbleViewRightAction(ui::Control*) {
    marbleTapped(MarbleSlot::three);
}

} // namespace morvella
