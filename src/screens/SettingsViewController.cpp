/*
 * Builds the settings screen in code when its view loads: a two-row stack with the crossfade
 * slider and the panning segments is pinned under the safe area. A promotion label sits beneath
 * it, a bordered button is pinned to the bottom, and an image fills the gap between the two. Each
 * control acts at once: the slider passes every new value to UserManager::setCrossfade. The
 * segments store a pan of -1, 0 or 1 in the standard user defaults and ask the AudioManager to
 * re-pan, and the button opens the maker's web page.
 */
#include "screens/SettingsViewController.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/URLOpener.h"

#include <array>

namespace morvella {
namespace {

// segmentAction writes the pan under this key, but the control's starting segment comes from
// userManager.panValue() rather than from a read of this key here.
constexpr const char* panKey = "Pan";
// makeRow fixes each row's height, and the stack's fixed height below is their sum: 100 + 50 = 150
// points.
constexpr double crossfadeRowHeight = 100;
constexpr double panningRowHeight = 50;
// The two rows stacked with no spacing: the promotion block hangs below them and needs the rest
// of the screen.
constexpr double settingsStackHeight = crossfadeRowHeight + panningRowHeight;
// Stored under "Pan" for segments L, L+R and R.
constexpr std::array<float, 3> segmentPans{-1.0F, 0.0F, 1.0F};

// Falls back to the system font at the same size when the named bundle font cannot be loaded.
ui::Font regularFont(double size) {
    return ui::Font::named("ProximaNova-Regular", size).value_or(ui::Font::systemFont(size));
}

// Lays the views side by side at equal widths, so a title takes the left half and its control the
// right. The active height constraint is what the vertical stack's proportional fill later divides
// by.
std::shared_ptr<ui::StackView> makeRow(std::vector<std::shared_ptr<ui::View>> views,
                                       double height) {
    auto row = std::make_shared<ui::StackView>(std::move(views));
    row->setAxis(ui::Axis::horizontal);
    row->setDistribution(ui::StackDistribution::fillEqually);
    row->setBackgroundColor(ui::Color::clearColor());
    row->heightAnchor().constraintEqualToConstant(height)->setActive(true);
    return row;
}

} // namespace

// Binds the shared audio and user managers. promoLbl starts as an empty label and is replaced by
// makePromoLabel.
SettingsViewController::SettingsViewController()
    : audioManager(AudioManager::shared()), userManager(UserManager::shared()),
      promoLbl(std::make_shared<ui::Label>()) {
}

void SettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Comes first because the promotion label anchors its top to this stack's bottom.
    makeSettingsStack();
    makePromoLabel();
    makeLearnMoreButton();
    // Last: it is placed between the promotion label and the button.
    makePromoImage();
    view()->setBackgroundColor(ui::Color::blackColor());
}

// Shared by the row titles and the promotion text; zero lines lets the text wrap onto as many
// lines as it needs.
std::shared_ptr<ui::Label> SettingsViewController::makeLabel(const std::string& text) {
    auto label = std::make_shared<ui::Label>(text);
    label->setFont(regularFont(20));
    label->setTextColor(ui::Color::whiteColor());
    label->setNumberOfLines(0);
    label->setContentMode(ui::ContentMode::scaleToFill);
    return label;
}

// The track left of the thumb is the lighter grey. The value is set without animation.
std::shared_ptr<ui::Slider> SettingsViewController::makeSlider(float value) {
    auto slider = std::make_shared<ui::Slider>();
    slider->setMinimumTrackTintColor({0.667, 0.667, 0.667, 1});
    slider->setMaximumTrackTintColor({0.333, 0.333, 0.333, 1});
    slider->setThumbTintColor(ui::Color::whiteColor());
    slider->setValue(value, false);
    return slider;
}

// Every valueChanged event goes to crossfadeSliderValueChanged, so each move is stored at once.
std::shared_ptr<ui::StackView> SettingsViewController::makeCrossfadeRow(const std::string& title,
                                                                        float value) {
    auto slider = makeSlider(value);
    slider->setMinimumValue(crossfadeMinimum);
    slider->setMaximumValue(crossfadeMaximum);
    slider->addTarget(this, &SettingsViewController::crossfadeSliderValueChanged,
                      ui::ControlEvent::valueChanged);
    auto label = makeLabel(title);
    label->setTextAlignment(ui::TextAlignment::left);
    return makeRow({label, slider}, crossfadeRowHeight);
}

// The segment order L, L+R, R must match segmentPans, because segmentAction indexes that array
// with the selected segment.
std::shared_ptr<ui::SegmentedControl> SettingsViewController::makePanningControl() {
    auto control =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"L", "L+R", "R"});
    control->setSelectedSegmentTintColor(ui::Color::whiteColor());
    control->setTintColor(ui::Color::blackColor());
    control->layer().setBorderWidth(1);
    control->layer().setBorderColor(ui::Color::whiteColor());
    control->layer().setCornerRadius(5);
    control->setClipsToBounds(true);
    control->addTarget(this, &SettingsViewController::segmentAction,
                       ui::ControlEvent::valueChanged);
    // The stored pan plus one gives the segment: -1 → 0 (L), 0 → 1 (L+R), 1 → 2 (R). The cast
    // truncates toward zero, so a stored 0.5 would show L+R.
    control->setSelectedSegmentIndex(static_cast<int>(userManager.panValue()) + 1);
    // The titles invert with the segment: white on the black bar, bold black on the white selected
    // segment.
    control->setTitleTextAttributes({ui::Font::systemFont(12), ui::Color::whiteColor()},
                                    ui::ControlState::normal);
    control->setTitleTextAttributes({ui::Font::boldSystemFont(12), ui::Color::blackColor()},
                                    ui::ControlState::selected);
    return control;
}

std::shared_ptr<ui::StackView> SettingsViewController::makePanningRow(const std::string& title) {
    auto label = makeLabel(title);
    label->setTextAlignment(ui::TextAlignment::left);
    return makeRow({label, makePanningControl()}, panningRowHeight);
}

void SettingsViewController::makeSettingsStack() {
    // Dereferences thisUser, so a user must be loaded before this view loads.
    const float crossFade = userManager.thisUser->crossFade.get();
    auto crossfadeRow = makeCrossfadeRow("Crossfade", crossFade);
    auto panningRow = makePanningRow("Panning");
    settingsStackView = std::make_shared<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{crossfadeRow, panningRow});
    settingsStackView->setAxis(ui::Axis::vertical);
    // With no spacing, proportional fill splits the fixed 150 points by the rows' own heights, 100
    // and 50.
    settingsStackView->setDistribution(ui::StackDistribution::fillProportionally);
    settingsStackView->setSpacing(0);
    settingsStackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::View& root = *view();
    root.addSubview(settingsStackView);
    // Inset 20 points on each side and 15 points below the top of the safe area.
    ui::Constraint::activate({
        settingsStackView->leftAnchor().constraintEqualTo(root.leftAnchor(), 20),
        settingsStackView->rightAnchor().constraintEqualTo(root.rightAnchor(), -20),
        settingsStackView->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(),
                                                         15),
        settingsStackView->heightAnchor().constraintEqualToConstant(settingsStackHeight),
    });
}

// Needs settingsStackView to exist and be in the view, since the label's top is pinned to the
// stack's bottom.
void SettingsViewController::makePromoLabel() {
    promoLbl = makeLabel("Do you want to cue pads without your phone?");
    promoLbl->setTextAlignment(ui::TextAlignment::left);
    promoLbl->setTextColor(ui::Color::whiteColor());
    promoLbl->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::View& root = *view();
    root.addSubview(promoLbl);
    // Centred at 90% of the screen width and fixed at 100 points tall, so the wrapped text has
    // room for several lines.
    ui::Constraint::activate({
        promoLbl->topAnchor().constraintEqualTo(settingsStackView->bottomAnchor()),
        promoLbl->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        promoLbl->widthAnchor().constraintEqualTo(root.widthAnchor(), ui::Multiplier{0.9}),
        promoLbl->heightAnchor().constraintEqualToConstant(100),
    });
}

// Pinned only to the root, 20 points above the safe-area bottom at 80% width and 40 points tall,
// so its place does not depend on the other blocks.
void SettingsViewController::makeLearnMoreButton() {
    learnMoreBtn = std::make_shared<ui::Button>();
    learnMoreBtn->setBackgroundColor(ui::Color::blackColor());
    learnMoreBtn->setTitle("LEARN MORE", ui::ControlState::normal);
    learnMoreBtn->titleLabel().setFont(regularFont(20));
    learnMoreBtn->layer().setBorderWidth(1);
    learnMoreBtn->layer().setBorderColor(ui::Color::whiteColor());
    learnMoreBtn->addTarget(this, &SettingsViewController::buttonAction,
                            ui::ControlEvent::touchUpInside);
    learnMoreBtn->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::View& root = *view();
    root.addSubview(learnMoreBtn);
    ui::Constraint::activate({
        learnMoreBtn->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor(),
                                                       -20),
        learnMoreBtn->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        learnMoreBtn->widthAnchor().constraintEqualTo(root.widthAnchor(), ui::Multiplier{0.8}),
        learnMoreBtn->heightAnchor().constraintEqualToConstant(40),
    });
}

// Needs promoLbl and learnMoreBtn already in the view, because the image stretches between them.
void SettingsViewController::makePromoImage() {
    promoImage = std::make_shared<ui::ImageView>(ui::Image::named("productpromo"));
    promoImage->setContentMode(ui::ContentMode::scaleAspectFit);
    promoImage->setTintColor(ui::Color::grayColor());
    promoImage->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::View& root = *view();
    root.addSubview(promoImage);
    // Sits 15 points below the label and 35 above the button at full width; aspect-fit scales the
    // picture into whatever height remains.
    ui::Constraint::activate({
        promoImage->topAnchor().constraintEqualTo(promoLbl->bottomAnchor(), 15),
        promoImage->bottomAnchor().constraintEqualTo(learnMoreBtn->topAnchor(), -35),
        promoImage->leftAnchor().constraintEqualTo(root.leftAnchor()),
        promoImage->rightAnchor().constraintEqualTo(root.rightAnchor()),
    });
}

void SettingsViewController::crossfadeSliderValueChanged(ui::Control* sender) {
    // The cast is unchecked; only the crossfade slider is registered for this action.
    userManager.setCrossfade(static_cast<ui::Slider*>(sender)->value());
}

// The haptic fires before the index check, so an out-of-range selection still gives feedback but
// stores nothing. For example, segment 2 stores 1.0 under "Pan" and then calls updatePan.
void SettingsViewController::segmentAction(ui::Control* sender) {
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
    const int segment = static_cast<ui::SegmentedControl*>(sender)->selectedSegmentIndex();
    if (segment < 0 || segment >= static_cast<int>(segmentPans.size()))
        return;
    core::UserDefaults::standard().setFloat(segmentPans[static_cast<std::size_t>(segment)], panKey);
    audioManager.updatePan();
}

void SettingsViewController::buttonAction(ui::Control*) {
    // The page opens only if the address parses into a URL; otherwise the tap does nothing.
    if (auto page = ui::URL::fromString(makerWebPage))
        ui::URLOpener::open(*page);
}

} // namespace morvella
