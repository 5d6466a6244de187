#pragma once

#include "model/Patch.h"
#include "model/UserManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace morvella {

// The sheet in which the user adds a song: a title typed into a field, a key and a patch chosen
// on a two-column picker, a save button and a close button. Saving stores one new song at the end
// of the setlist, closes the sheet and posts "reloadSetlistViewController"; closing stores
// nothing. It starts no sound and changes no selection. Made afresh for every presentation.
class NewSongVC : public ui::ViewController,
                  public ui::TextFieldDelegate,
                  public ui::PickerViewDataSource,
                  public ui::PickerViewDelegate {
public:
    static constexpr int keyComponent = 0;
    static constexpr int patchComponent = 1;
    static constexpr int initialRow = 2;

    NewSongVC();

    void viewDidLoad() override;

    // Text field.
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void typingName(ui::Control* sender);
    void closeBtnAction(ui::Control* sender);
    void saveBtnAction(ui::Control* sender);
    void saveSong();

    // Picker.
    int numberOfComponents(ui::PickerView& pickerView) override;
    int numberOfRowsInComponent(ui::PickerView& pickerView, int component) override;
    double widthForComponent(ui::PickerView& pickerView, int component) override;
    std::shared_ptr<ui::View> viewForRow(ui::PickerView& pickerView, int row, int component,
                                         std::shared_ptr<ui::View> reusingView) override;
    void didSelectRow(ui::PickerView& pickerView, int row, int component) override;

    void setUpCloseButton();
    void setUpSaveButton();
    void setUpTitleLabel();
    void setUpTitleField();
    void setUpPicker();

    UserManager& userManager;
    const std::shared_ptr<ui::Label> label;
    const std::shared_ptr<ui::TextField> titleTextField;
    const std::shared_ptr<ui::Button> closeBtn;
    const std::shared_ptr<ui::Button> saveBtn;
    std::optional<std::string> titleToSave;
    std::string keyToSave;
    std::shared_ptr<Patch> patchTosave;
    std::shared_ptr<ui::PickerView> myPickerView;
};

} // namespace morvella
