/*
 * Sets up the app's root tab controller when its view loads. The appearance is applied first, then
 * four fresh screens are installed in the order Live, Setlist, Soundpacks, Settings. Live and
 * Setlist go in bare, while the other two are wrapped by makeNavigationController, which gives
 * each a large white title matching its tab title. A tab tap only plays a light haptic.
 */
#include "screens/TabBar.h"

#include "platform/core/Text.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/TabBarItem.h"
#include "screens/GroupedPatchesViewController.h"
#include "screens/LiveViewController.h"
#include "screens/ScreenFonts.h"
#include "screens/SetlistViewController.h"
#include "screens/SettingsViewController.h"

namespace morvella {
namespace {

// An opaque grey with barGrey for red, green and blue.
constexpr ui::Color barColor{TabBar::barGrey, TabBar::barGrey, TabBar::barGrey, 1};

} // namespace

void TabBar::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::systemBackgroundColor());
    setUpAppearance();
    setUpTabs();
}

void TabBar::setUpAppearance() {
    // Sets the shared appearance proxy, which affects tab bars made afterwards, as well as this
    // bar.
    ui::TabBar::appearance().setBarTintColor(barColor);
    tabBar().setTintColor(ui::Color::whiteColor());
    ui::TabBarAppearance appearance;
    appearance.configureWithOpaqueBackground();
    appearance.setBackgroundColor(barColor);
    // The scroll-edge and standard appearances are given the same opaque grey, so the bar keeps
    // one look whether or not content scrolls under it.
    tabBar().setScrollEdgeAppearance(appearance);
    tabBar().setStandardAppearance(appearance);
    const ui::Font font = bundleFont("ProximaNova-Regular", titleFontSize);
    // Both states get the same font and pass no colour.
    ui::TabBarItem::appearance().setTitleTextAttributes({font, std::nullopt},
                                                        ui::ControlState::normal);
    ui::TabBarItem::appearance().setTitleTextAttributes({font, std::nullopt},
                                                        ui::ControlState::selected);
}

void TabBar::setUpTabs() {
    auto live = std::make_shared<LiveViewController>();
    const std::string liveTitle = core::localizedString("Live");
    live->tabBarItem().setTitle(liveTitle);
    live->tabBarItem().setImage(ui::Image::named("LiveView_On"));

    auto setlist = std::make_shared<SetlistViewController>();
    const std::string setlistTitle = core::localizedString("Setlist");
    setlist->tabBarItem().setTitle(setlistTitle);
    setlist->tabBarItem().setImage(ui::Image::named("ListView_On"));

    auto packs = makeNavigationController(std::make_shared<GroupedPatchesViewController>(),
                                          core::localizedString("Soundpacks"),
                                          ui::Image::named("Patches_On"));
    auto settings = makeNavigationController(std::make_shared<SettingsViewController>(),
                                             core::localizedString("Settings"),
                                             ui::Image::named("Settings_On"));
    // The array order is the left-to-right tab order.
    setViewControllers({live, setlist, packs, settings});
}

// The title goes on both the tab item and the root's navigation item, when the bar has a top item.
std::shared_ptr<ui::NavigationController>
TabBar::makeNavigationController(std::shared_ptr<ui::ViewController> rootViewController,
                                 const std::string& title, std::optional<ui::Image> image) {
    auto navigation = std::make_shared<ui::NavigationController>(std::move(rootViewController));
    navigation->tabBarItem().setTitle(title);
    navigation->tabBarItem().setImage(std::move(image));
    ui::NavigationBar& bar = navigation->navigationBar();
    bar.setPrefersLargeTitles(true);
    if (ui::NavigationItem* top = bar.topItem())
        top->setTitle(title);
    // Only the large title is white; the small one keeps the platform's look.
    bar.setLargeTitleTextAttributes({std::nullopt, ui::Color::whiteColor()});
    // Applies the large-title and title settings made above to the bar.
    bar.refresh();
    return navigation;
}

void TabBar::didSelectItem(ui::TabBar&, ui::TabBarItem&) {
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::light).impactOccurred();
}

} // namespace morvella
