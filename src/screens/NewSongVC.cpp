/*
 * Runs the add-song sheet. The constructor picks the starting key and patch, and setUpPicker shows
 * the same rows on the picker. Afterwards typingName and textFieldDidBeginEditing keep titleToSave
 * in step with the field, and didSelectRow keeps keyToSave and patchTosave in step with the
 * picker. saveSong checks the title and the patch, builds the song and hands it to appendSong;
 * only a successful append closes the sheet and posts the reload.
 */
#include "screens/NewSongVC.h"

#include "model/KeyNames.h"
#include "model/Notifications.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/VisualEffectView.h"
#include "screens/ScreenFonts.h"

#include <algorithm>

namespace morvella {
namespace {

// Side length, in points, of both the close and the save button.
constexpr double buttonSide = 40;

// The patch a row of the patch column stands for: the user's patch list, row for row.
std::shared_ptr<Patch> patchAt(const User& user, std::size_t row) {
    // Out-of-range rows give null rather than reading past the end: with three patches, row 5
    // gives nullptr.
    return row < user.patchList.size() ? user.patchList[row] : nullptr;
}

bool hasVisibleCharacter(const std::string& text) {
    // True once any character is not a space, tab, newline or carriage return: "  \n" fails, " a"
    // passes; other whitespace characters count as visible.
    return std::any_of(text.begin(), text.end(), [](char character) {
        return character != ' ' && character != '\t' && character != '\n' && character != '\r';
    });
}

} // namespace

// keyToSave starts at keyNames[initialRow], so keyNames needs more than two entries.
NewSongVC::NewSongVC()
    : userManager(UserManager::shared()), label(std::make_shared<ui::Label>()),
      titleTextField(std::make_shared<ui::TextField>()), closeBtn(std::make_shared<ui::Button>()),
      saveBtn(std::make_shared<ui::Button>()), keyToSave(keyNames[initialRow]) {
    // The patch the picker's patch column opens on.
    const User& user = *userManager.thisUser;
    if (!user.patchList.empty()) {
        // The row is clamped to the list: one patch gives row 0, five give row 2; an empty list
        // leaves patchTosave null.
        patchTosave = patchAt(user, std::min<std::size_t>(initialRow, user.patchList.size() - 1));
    }
}

void NewSongVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ui::View& root = *view();
    // With reduced transparency the sheet is solid black; otherwise a dark blur fills it.
    if (ui::Accessibility::isReduceTransparencyEnabled()) {
        root.setBackgroundColor(ui::Color::blackColor());
    } else {
        root.setBackgroundColor(ui::Color::clearColor());
        auto blur = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::dark);
        // Sized from the bounds and resized by its mask, so the blur follows the view without
        // constraints.
        blur->setFrame(root.bounds());
        blur->setAutoresizingMask(ui::AutoresizingMask::flexibleWidth |
                                  ui::AutoresizingMask::flexibleHeight);
        // The view has no subviews yet: the blur is the back-most.
        root.addSubview(blur);
    }
    // The delegate hands the return key and the start of editing to this controller.
    titleTextField->setDelegate(this);
    // The title field hangs from the heading and the picker from the close button.
    setUpCloseButton();
    setUpSaveButton();
    setUpTitleLabel();
    setUpTitleField();
    setUpPicker();
}

void NewSongVC::setUpCloseButton() {
    ui::View& root = *view();
    closeBtn->setBackgroundImage(ui::Image::named("X"), ui::ControlState::normal);
    closeBtn->setBackgroundColor(ui::Color::clearColor());
    closeBtn->addTarget(this, &NewSongVC::closeBtnAction, ui::ControlEvent::touchUpInside);
    closeBtn->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(closeBtn);
    // Pinned to the view's own bottom, 50 points up and 70 in from the left; the save button
    // mirrors it on the right.
    ui::Constraint::activate({
        closeBtn->leftAnchor().constraintEqualTo(root.leftAnchor(), 70),
        closeBtn->bottomAnchor().constraintEqualTo(root.bottomAnchor(), -50),
        closeBtn->widthAnchor().constraintEqualToConstant(buttonSide),
        closeBtn->heightAnchor().constraintEqualToConstant(buttonSide),
    });
}

void NewSongVC::setUpSaveButton() {
    ui::View& root = *view();
    saveBtn->setBackgroundImage(ui::Image::named("Check"), ui::ControlState::normal);
    saveBtn->setBackgroundColor(ui::Color::clearColor());
    saveBtn->addTarget(this, &NewSongVC::saveBtnAction, ui::ControlEvent::touchUpInside);
    saveBtn->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(saveBtn);
    ui::Constraint::activate({
        saveBtn->rightAnchor().constraintEqualTo(root.rightAnchor(), -70),
        saveBtn->bottomAnchor().constraintEqualTo(root.bottomAnchor(), -50),
        saveBtn->widthAnchor().constraintEqualToConstant(buttonSide),
        saveBtn->heightAnchor().constraintEqualToConstant(buttonSide),
    });
}

void NewSongVC::setUpTitleLabel() {
    ui::View& root = *view();
    label->setText("Song Details");
    label->setFont(bundleFont("ProximaNova-Bold", 35));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::left);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(label);
    ui::Constraint::activate({
        label->leftAnchor().constraintEqualTo(root.leftAnchor(), 30),
        label->rightAnchor().constraintEqualTo(root.rightAnchor()),
        label->heightAnchor().constraintEqualToConstant(50),
        // The view's own top, not its safe area's.
        label->topAnchor().constraintEqualTo(root.topAnchor(), 5),
    });
}

void NewSongVC::setUpTitleField() {
    ui::View& root = *view();
    ui::TextField& field = *titleTextField;
    field.setPlaceholder("Song Title");
    field.setPlaceholderAttributes({std::nullopt, ui::Color::grayColor()});
    field.setFont(ui::Font::systemFont(20));
    field.setTextColor(ui::Color::whiteColor());
    field.setBackgroundColor(ui::Color::blackColor());
    field.setBorderStyle(ui::TextBorderStyle::roundedRect);
    field.layer().setBorderWidth(1);
    field.layer().setBorderColor(ui::Color::whiteColor());
    field.setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    field.setContentVerticalAlignment(ui::ContentVerticalAlignment::center);
    field.setKeyboardType(ui::KeyboardType::standard);
    field.setReturnKeyType(ui::ReturnKeyType::done);
    field.setAutocorrectionType(ui::TextAutocorrectionType::no);
    // Every edit copies the text into titleToSave, so saveSong sees what is in the field without
    // reading it.
    field.addTarget(this, &NewSongVC::typingName, ui::ControlEvent::editingChanged);
    field.setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(titleTextField);
    // 90% of the view's width, centred, 45 high and 60 points below the heading.
    ui::Constraint::activate({
        field.centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        field.widthAnchor().constraintEqualTo(root.widthAnchor(), ui::Multiplier{0.9}),
        field.topAnchor().constraintEqualTo(label->bottomAnchor(), 60),
        field.heightAnchor().constraintEqualToConstant(45),
    });
}

void NewSongVC::setUpPicker() {
    ui::View& root = *view();
    myPickerView = std::make_shared<ui::PickerView>();
    ui::PickerView& picker = *myPickerView;
    picker.setDataSource(this);
    picker.setDelegate(this);
    picker.setBackgroundColor(ui::Color::blackColor());
    picker.layer().setBorderWidth(1);
    picker.layer().setBorderColor(ui::Color::whiteColor());
    picker.layer().setCornerRadius(15);
    picker.setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(myPickerView);
    // 216 high, 10 in from each side, its bottom 40 points above the close button.
    ui::Constraint::activate({
        picker.leadingAnchor().constraintEqualTo(root.leadingAnchor(), 10),
        picker.trailingAnchor().constraintEqualTo(root.trailingAnchor(), -10),
        picker.bottomAnchor().constraintEqualTo(closeBtn->topAnchor(), -40),
        picker.heightAnchor().constraintEqualToConstant(216),
    });
    // Rows chosen in code are not reported: keyToSave and patchTosave already name them.
    picker.selectRow(initialRow, keyComponent, false);
    picker.selectRow(initialRow, patchComponent, false);
}

bool NewSongVC::textFieldShouldReturn(ui::TextField&) {
    // The return key only puts the keyboard away; it does not save.
    titleTextField->resignFirstResponder();
    return true;
}

void NewSongVC::textFieldDidBeginEditing(ui::TextField& textField) {
    // Captures the text when editing starts, so even an untouched empty field leaves "" in
    // titleToSave, which saveSong turns away.
    titleToSave = textField.text();
}

void NewSongVC::typingName(ui::Control*) {
    titleToSave = titleTextField->text();
}

void NewSongVC::closeBtnAction(ui::Control*) {
    // Closing stores nothing; whatever was typed or picked goes with the sheet.
    dismiss(true);
}

void NewSongVC::saveBtnAction(ui::Control*) {
    saveSong();
}

void NewSongVC::saveSong() {
    // A title the field never recorded, or one with nothing to read, would leave a row with no
    // name in the setlist.
    if (!titleToSave || !hasVisibleCharacter(*titleToSave)) {
        auto alert = std::make_shared<ui::AlertController>(
            "Title Required", "Please create a song title to save a song new song",
            ui::AlertControllerStyle::alert);
        alert->addAction(std::make_shared<ui::AlertAction>("Ok", ui::AlertActionStyle::standard));
        // The alert leaves the sheet open with the title field as it was.
        present(alert, true);
        return;
    }
    // Only a library without patches has none to offer; there is then nothing to save.
    if (!patchTosave)
        return;
    // Each saved song gets a fresh identifier from core::uuidString, plus the title, key and patch
    // chosen on the sheet.
    auto song = std::make_shared<Song>();
    song->name = *titleToSave;
    song->key = keyToSave;
    song->patch = patchTosave;
    song->identifier = core::uuidString();
    // Kept open when the song could not be saved, so that what was typed is not lost.
    if (!userManager.appendSong(song))
        return;
    // Reached only after a successful append, so the setlist reloads only when it has a new song.
    dismiss(true);
    core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
}

int NewSongVC::numberOfComponents(ui::PickerView&) {
    // Column 0 is the key, column 1 the patch.
    return 2;
}

int NewSongVC::numberOfRowsInComponent(ui::PickerView&, int component) {
    if (component == keyComponent)
        return static_cast<int>(keyNames.size());
    // Patch rows follow the user's patch list as it is now, one row per patch.
    return static_cast<int>(userManager.thisUser->patchList.size());
}

double NewSongVC::widthForComponent(ui::PickerView&, int component) {
    return component == keyComponent ? 70 : 180;
}

std::shared_ptr<ui::View> NewSongVC::viewForRow(ui::PickerView&, int row, int component,
                                                std::shared_ptr<ui::View>) {
    // A fresh label for every row; the reusing view is not used, and rows out of range get empty
    // text.
    auto rowLabel = std::make_shared<ui::Label>();
    const auto index = static_cast<std::size_t>(row);
    if (component == keyComponent) {
        rowLabel->setText(index < keyNames.size() ? std::string(keyNames[index]) : "");
    } else {
        // The name of the very patch the row saves.
        const auto patch = patchAt(*userManager.thisUser, index);
        rowLabel->setText(patch ? patch->name.get() : "");
    }
    rowLabel->setFont(bundleFont("ProximaNova-Regular", 26));
    rowLabel->setTextColor(ui::Color::whiteColor());
    return rowLabel;
}

void NewSongVC::didSelectRow(ui::PickerView&, int row, int component) {
    const auto index = static_cast<std::size_t>(row);
    // Rows outside either list leave the earlier choice in place: a patch row with no patch behind
    // it keeps patchTosave as it was.
    if (component == keyComponent) {
        if (index < keyNames.size())
            keyToSave = keyNames[index];
        return;
    }
    if (auto patch = patchAt(*userManager.thisUser, index))
        patchTosave = patch;
}

} // namespace morvella
