/*
 * Builds the slot sheet in code and handles its taps. viewDidLoad swaps in a transparent full-size
 * root that closes the sheet when tapped. It then adds a grey rounded panel holding the title, a
 * row of three marbles and the close button, each placed relative to the one before. marbles()
 * pairs each slot's stored patch with its picture view, container and tap handler, and
 * setUpSlotMarbles uses that list both to wire the row once and to refresh the pictures. A marble
 * tap stores passedPatch through UserManager::updateSlot, redraws the pictures and, only after a
 * successful save, schedules the dismissal on the main run loop.
 */
#include "screens/SlotViewController.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "playback/SelectionManager.h"
#include "screens/PatchPicture.h"

namespace morvella {
namespace {

// The panel is framed in root coordinates, not by constraints: it starts 350 points down and is
// 600 points tall.
constexpr double panelTop = 350;
constexpr double panelHeight = 600;
constexpr double panelCornerRadius = 20;
constexpr double panelGrey = 20.0 / 255.0;

} // namespace

// Every view exists from construction, so the const members are never null; dismissBtn is made
// again in setUpDismissButton.
SlotViewController::SlotViewController()
    : userManager(UserManager::shared()), label(std::make_shared<ui::Label>()),
      dismissBtn(std::make_shared<ui::Button>()), lowerSheetView(std::make_shared<ui::View>()),
      imageView(std::make_shared<ui::ImageView>()), imageView2(std::make_shared<ui::ImageView>()),
      imageView3(std::make_shared<ui::ImageView>()), marbleViewLeft(std::make_shared<ui::View>()),
      marbleViewCenter(std::make_shared<ui::View>()),
      marbleViewRight(std::make_shared<ui::View>()) {
}

void SlotViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // A plain root with no background: around the panel, what the presentation shows behind the
    // sheet shows through.
    const ui::Rect loaded = view()->frame();
    // The new root keeps the loaded view's size, and the panel takes its width from this frame.
    setView(std::make_shared<ui::View>(ui::makeRect(0, 0, loaded.width(), loaded.height())));
    view()->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(this, &SlotViewController::handleTap));
    // The order matters: setUpTitleLabel puts the panel into the root, the marble row anchors to
    // the label, and the button anchors to the row.
    setUpSheetView();
    setUpTitleLabel();
    setUpSlotMarbles();
    // Hangs from the marble row.
    setUpDismissButton();
}

void SlotViewController::setUpSheetView() {
    lowerSheetView->setFrame(ui::makeRect(0, panelTop, view()->frame().width(), panelHeight));
    lowerSheetView->setBackgroundColor({panelGrey, panelGrey, panelGrey, 1});
    lowerSheetView->layer().setCornerRadius(panelCornerRadius);
}

void SlotViewController::setUpTitleLabel() {
    label->setTextAlignment(ui::TextAlignment::center);
    label->setFont(ui::Font::systemFont(30));
    label->setTextColor(ui::Color::whiteColor());
    label->setText("Select a patch slot:");
    lowerSheetView->addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The panel must be in the root before the constraints below are activated, as they tie the
    // label to it.
    view()->addSubview(lowerSheetView);
    ui::Constraint::activate({
        label->leftAnchor().constraintEqualTo(lowerSheetView->leftAnchor()),
        label->rightAnchor().constraintEqualTo(lowerSheetView->rightAnchor()),
        label->topAnchor().constraintEqualTo(lowerSheetView->topAnchor(), 40),
    });
}

// The entries refer to this controller's member views, and each copies the slot's patch pointer at
// call time, so call it again after a slot changes. Like makeSettingsStack's read, it dereferences
// thisUser.
std::vector<SlotViewController::Marble> SlotViewController::marbles() const {
    const User& user = *userManager.thisUser;
    return {
        {user.slotOne.get(), *imageView, *marbleViewLeft, &SlotViewController::handleTapLeft},
        {user.slotTwo.get(), *imageView2, *marbleViewCenter, &SlotViewController::handleTapCenter},
        {user.slotThree.get(), *imageView3, *marbleViewRight, &SlotViewController::handleTapRight}};
}

std::optional<ui::Image>
SlotViewController::marblePicture(const std::shared_ptr<Patch>& patch) const {
    // An empty slot gives no picture, so its marble shows blank.
    if (!patch)
        return std::nullopt;
    const auto& current = SelectionManager::shared().currentPatch();
    // Patches are compared by name, so any patch with the current patch's name gets the selected
    // marble.
    const bool isCurrent = current && current->name.get() == patch->name.get();
    return patchPicture(*patch,
                        isCurrent ? patch->marbleSelectedImage : patch->marbleUnselectedImage);
}

void SlotViewController::showSlotPictures() {
    for (const Marble& marble : marbles())
        marble.imageView.setImage(marblePicture(marble.patch));
}

// Runs once: an assignment only chooses the pictures again, so each marble keeps one tap
// recogniser and the row keeps its place.
void SlotViewController::setUpSlotMarbles() {
    // Runs before the guard so that after an assignment the newly stored patch shows in its
    // marble.
    showSlotPictures();
    if (marblesSetUp)
        return;
    marblesSetUp = true;
    for (const Marble& marble : marbles()) {
        marble.view.setBackgroundColor(ui::Color::clearColor());
        marble.imageView.setContentMode(ui::ContentMode::scaleAspectFit);
        marble.imageView.setTintColor(ui::Color::grayColor());
        // Needs the image view to be owned by a shared pointer, which the constructor guarantees.
        marble.view.addSubview(marble.imageView.shared_from_this());
        marble.imageView.setTranslatesAutoresizingMaskIntoConstraints(false);
        ui::Constraint::activate({
            marble.imageView.centerXAnchor().constraintEqualTo(marble.view.centerXAnchor()),
            marble.imageView.centerYAnchor().constraintEqualTo(marble.view.centerYAnchor()),
            marble.imageView.widthAnchor().constraintEqualTo(marble.view.widthAnchor()),
            marble.imageView.heightAnchor().constraintEqualTo(marble.view.heightAnchor()),
        });
        // The recogniser calls the marble's own handler, which passes its slot index to
        // assignToSlot.
        marble.view.addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>(this, marble.action));
        marble.view.setUserInteractionEnabled(true);
    }
    // Three equal marbles 12 points apart, 70 points tall and 85% of the panel width, placed 40
    // points under the title.
    stackView = std::make_shared<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{marbleViewLeft, marbleViewCenter, marbleViewRight});
    stackView->setAxis(ui::Axis::horizontal);
    stackView->setDistribution(ui::StackDistribution::fillEqually);
    stackView->setSpacing(12);
    stackView->setBackgroundColor(ui::Color::clearColor());
    lowerSheetView->addSubview(stackView);
    stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({
        stackView->topAnchor().constraintEqualTo(label->bottomAnchor(), 40),
        stackView->centerXAnchor().constraintEqualTo(lowerSheetView->centerXAnchor()),
        stackView->heightAnchor().constraintEqualToConstant(70),
        stackView->widthAnchor().constraintEqualTo(lowerSheetView->widthAnchor(),
                                                   ui::Multiplier{0.85}),
    });
}

// Needs stackView from setUpSlotMarbles, since the button hangs 100 points below the row as a
// 50-point square.
void SlotViewController::setUpDismissButton() {
    dismissBtn = std::make_shared<ui::Button>();
    dismissBtn->setBackgroundColor(ui::Color::clearColor());
    dismissBtn->setImage(ui::Image::named("X"), ui::ControlState::normal);
    dismissBtn->addTarget(this, &SlotViewController::buttonAction, ui::ControlEvent::touchUpInside);
    dismissBtn->setTranslatesAutoresizingMaskIntoConstraints(false);
    lowerSheetView->addSubview(dismissBtn);
    ui::Constraint::activate({
        dismissBtn->topAnchor().constraintEqualTo(stackView->bottomAnchor(), 100),
        dismissBtn->centerXAnchor().constraintEqualTo(lowerSheetView->centerXAnchor()),
        dismissBtn->widthAnchor().constraintEqualToConstant(50),
        dismissBtn->heightAnchor().constraintEqualTo(dismissBtn->widthAnchor(), ui::Multiplier{1}),
    });
}

// The animated dismissal shared by the background tap and the close button.
void SlotViewController::close() {
    dismiss(true);
}

void SlotViewController::handleTap(ui::TapGestureRecognizer*) {
    close();
}

void SlotViewController::buttonAction(ui::Control*) {
    close();
}

void SlotViewController::assignToSlot(std::int64_t slotIndex) {
    // The haptic fires first, so a tap with no patch still gives feedback.
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
    // A slot must never be emptied: without a patch to assign there is nothing to store.
    if (!passedPatch)
        return;
    const bool saved = userManager.updateSlot(slotIndex, passedPatch);
    setUpSlotMarbles();
    // Kept open when the slot could not be saved: closing would take down the alert that says so.
    if (!saved)
        return;
    // The captured owning pointer keeps the sheet alive until the delayed dismissal runs 0.5
    // seconds later; this requires the sheet to be held by a shared pointer.
    core::RunLoop::main().callAfter(closeDelaySeconds,
                                    [sheet = shared_from_this()] { sheet->dismiss(true); });
}

// Left, centre and right store into slots 0, 1 and 2, matching slotOne, slotTwo and slotThree in
// marbles().
void SlotViewController::handleTapLeft(ui::TapGestureRecognizer*) {
    assignToSlot(0);
}

void SlotViewController::handleTapCenter(ui::TapGestureRecognizer*) {
    assignToSlot(1);
}

void SlotViewController::handleTapRight(ui::TapGestureRecognizer*) {
    assignToSlot(2);
}

} // namespace morvella
