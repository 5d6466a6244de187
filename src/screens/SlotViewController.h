#pragma once

#include "model/Patch.h"
#include "model/UserManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace morvella {

// The sheet that puts one patch into one of the live screen's three slots: a dark panel in its
// lower part with a title, the three slot marbles and a close button. A marble stores
// `passedPatch` in its slot and closes the sheet half a second later; a tap anywhere else, or the
// close button, closes it at once with nothing stored. It never touches the current selection
// or the sound.
//
// The presenter makes one per assignment and sets `passedPatch` before showing it:
//   auto sheet = std::make_shared<SlotViewController>();
//   sheet->setModalTransitionStyle(ui::ModalTransitionStyle::coverVertical);
//   sheet->passedPatch = patch;
//   present(sheet, true);
class SlotViewController : public ui::ViewController {
public:
    static constexpr double closeDelaySeconds = 0.5;

    SlotViewController();

    void viewDidLoad() override;

    void handleTap(ui::TapGestureRecognizer* sender);
    void buttonAction(ui::Control* sender);
    void handleTapLeft(ui::TapGestureRecognizer* sender);
    void handleTapCenter(ui::TapGestureRecognizer* sender);
    void handleTapRight(ui::TapGestureRecognizer* sender);

    void setUpSheetView();
    void setUpTitleLabel();
    void setUpDismissButton();
    void setUpSlotMarbles();

    UserManager& userManager;
    const std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> dismissBtn;
    const std::shared_ptr<ui::View> lowerSheetView;
    std::shared_ptr<ui::StackView> stackView;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::ImageView> imageView2;
    const std::shared_ptr<ui::ImageView> imageView3;
    const std::shared_ptr<ui::View> marbleViewLeft;
    const std::shared_ptr<ui::View> marbleViewCenter;
    const std::shared_ptr<ui::View> marbleViewRight;
    std::shared_ptr<Patch> passedPatch;

private:
    struct Marble {
        std::shared_ptr<Patch> patch;
        ui::ImageView& imageView;
        ui::View& view;
        void (SlotViewController::*action)(ui::TapGestureRecognizer*);
    };
    std::vector<Marble> marbles() const;
    std::optional<ui::Image> marblePicture(const std::shared_ptr<Patch>& patch) const;
    void showSlotPictures();
    void assignToSlot(std::int64_t slotIndex);
    void close();

    bool marblesSetUp = false;
};

} // namespace morvella
