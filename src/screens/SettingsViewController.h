#pragma once

#include "model/UserManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "playback/AudioManager.h"

#include <memory>
#include <string>

namespace morvella {

// The Settings tab: the crossfade pace (a slider that stores the library's crossfade value), the
// panning (three segments that store the pan value in the user defaults and re-pan the sounding
// pads at once) and a block that opens the maker's web page. The controls take their values when
// the view loads; nothing else changes them. Made once and kept for the life of the app.
class SettingsViewController : public ui::ViewController {
public:
    // The maker's web page: the one address this screen opens.
    static constexpr const char* makerWebPage = "https://morvella.app";
    static constexpr float crossfadeMinimum = 0.03F;
    static constexpr float crossfadeMaximum = 0.15F;

    SettingsViewController();

    void viewDidLoad() override;

    std::shared_ptr<ui::Slider> makeSlider(float value);
    std::shared_ptr<ui::SegmentedControl> makePanningControl();
    std::shared_ptr<ui::StackView> makeCrossfadeRow(const std::string& title, float value);
    std::shared_ptr<ui::StackView> makePanningRow(const std::string& title);
    void makeSettingsStack();
    void makePromoLabel();
    void makeLearnMoreButton();
    void makePromoImage();
    void crossfadeSliderValueChanged(ui::Control* sender);
    void buttonAction(ui::Control* sender);
    void segmentAction(ui::Control* sender);
    std::shared_ptr<ui::Label> makeLabel(const std::string& text);

    AudioManager& audioManager;
    UserManager& userManager;
    std::shared_ptr<ui::Label> promoLbl;
    std::shared_ptr<ui::StackView> settingsStackView;
    std::shared_ptr<ui::ImageView> promoImage;
    std::shared_ptr<ui::Button> learnMoreBtn;
};

} // namespace morvella
