/*
 * Checks the tab bar shell: its four tabs, one haptic per tab tap, the clipping of the live and
 * setlist top bars, and the selection band drawn on each activation. Most tests use the Shell
 * fixture. The last builds the app from its delegate and a scene connection, and sets the virtual
 * clock, offline audio and screen itself.
 */
#include "platform/core/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsImageRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "screens/AppDelegate.h"
#include "screens/SceneDelegate.h"
#include "screens/SettingsViewController.h"
#include "screens/ShellFixture.h"

namespace morvella::test {
namespace {

// The tab bar's opaque grey, 22 of 255 in each channel.
constexpr ui::Color barGrey{22.0 / 255, 22.0 / 255, 22.0 / 255, 1};

// Compares the three colour channels within 0.02 each and ignores alpha.
void expectColorNear(ui::Color actual, ui::Color expected) {
    EXPECT_NEAR(actual.red, expected.red, 0.02);
    EXPECT_NEAR(actual.green, expected.green, 0.02);
    EXPECT_NEAR(actual.blue, expected.blue, 0.02);
}

TEST_F(Shell, TheFourTabsInOrderWithTheirTitlesImagesAndBars) {
    const auto& screens = tabs->viewControllers();
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LiveViewController>(screens[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<SetlistViewController>(screens[1]));
    const std::vector<std::string> titles{"Live", "Setlist", "Soundpacks", "Settings"};
    const std::vector<std::string> images{"LiveView_On", "ListView_On", "Patches_On",
                                          "Settings_On"};
    for (std::size_t tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(titles[tab]);
        EXPECT_EQ(screens[tab]->tabBarItem().title(), titles[tab]);
        EXPECT_EQ(screens[tab]->tabBarItem().image(), ui::Image::named(images[tab]));
        const ui::Label& title = tabs->tabBar().titleLabel(tab);
        EXPECT_EQ(title.font().name(), "ProximaNova-Regular");
        EXPECT_EQ(title.font().pointSize(), 12);
        EXPECT_EQ(title.textColor(),
                  tab == live ? ui::Color::whiteColor() : tabs->tabBar().unselectedItemTintColor());
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screens[tab]);
        // Only soundpacks and settings, indices 2 and 3, are navigation controllers with large
        // white titles; the other tabs skip the bar checks.
        EXPECT_EQ(navigation != nullptr, tab >= soundpacks) << "only the last two have a bar";
        if (!navigation)
            continue;
        const ui::NavigationBar& bar = navigation->navigationBar();
        EXPECT_TRUE(bar.prefersLargeTitles());
        EXPECT_TRUE(bar.showsLargeTitle());
        EXPECT_EQ(bar.largeTitleLabel().text(), titles[tab]);
        EXPECT_EQ(bar.largeTitleLabel().textColor(), ui::Color::whiteColor());
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<GroupedPatchesViewController>(
        packsNavigation()->viewControllers().front()));
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingsViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(screens[settings])
            ->viewControllers()
            .front()));

    // The bar is opaque grey.
    const ui::Rect bar = driver->frameInWindow(*tabs->tabBarView());
    // 83 points high at the window's bottom, from 761 to 844, which takes in the 34-point bottom
    // safe area.
    EXPECT_EQ(bar, ui::makeRect(0, 844 - 83, 390, 83));
    expectColorNear(driver->screenshot().colorAt({bar.minX() + 2, bar.maxY() - 2}), barGrey);
}

TEST_F(Shell, EveryTabTapGivesOneLightHapticAndShowsTheTab) {
    const auto before = lightTaps();
    tapTab(setlist);
    EXPECT_EQ(lightTaps(), before + 1);
    EXPECT_EQ(tabs->selectedViewController(), setlistScreen().get());
    EXPECT_EQ(tabs->tabBar().titleLabel(setlist).textColor(), ui::Color::whiteColor());
    // Tapping the already selected tab still gives a haptic.
    tapTab(setlist);
    EXPECT_EQ(lightTaps(), before + 2);
    tapTab(soundpacks);
    EXPECT_EQ(lightTaps(), before + 3);
    EXPECT_EQ(tabs->selectedIndex(), static_cast<std::size_t>(soundpacks));
}

// Under the tab bar the live screen's top bar is lower than its picture, and the setlist's is as
// high: what stood out of either would cover the first row below it.
TEST_F(Shell, BothTopBarsKeepTheirPictureInside) {
    const auto patch = users.thisUser->patchList[0];
    // The magenta image is drawn at the stored top-bar PNG's pixel size with scale 1, so it keeps
    // the same pixel dimensions.
    const auto pixels = core::Image::pngSize(patch->topBarImage.get());
    ASSERT_TRUE(pixels);
    const ui::Size size{static_cast<double>(pixels->first), static_cast<double>(pixels->second)};
    constexpr ui::Color magenta{1, 0, 1, 1};
    const ui::Image solid =
        ui::GraphicsImageRenderer(size, 1).image([&](ui::ImageRendererContext& context) {
            context.fill({{0, 0}, size}, magenta);
        });
    // Stored through a realm write, then made current with key C, so both screens show the magenta
    // picture.
    users.realm->write([&] { patch->topBarImage = solid.pixels().pngData(); });
    selection.setCurrentPatch(patch);
    selection.setCurrentKey("C");

    const auto isMagenta = [](ui::Color color) {
        return color.red > 0.9 && color.green < 0.1 && color.blue > 0.9;
    };
    for (const Tab tab : {live, setlist}) {
        SCOPED_TRACE(tab);
        tapTab(tab);
        driver->advance(5); // past either dissolve
        const ui::View& bar =
            tab == live
                ? *std::dynamic_pointer_cast<LiveViewController>(tabs->viewControllers()[live])
                       ->topBar
                : *setlistScreen()->topBar;
        const ui::Rect frame = driver->frameInWindow(bar);
        // The last subview must be taller than the bar, or the edge checks below would pass
        // without any clipping.
        ASSERT_GT(driver->frameInWindow(*bar.subviews().back()).height(), frame.height());
        const ui::Screenshot shot = driver->screenshot();
        EXPECT_TRUE(isMagenta(shot.colorAt(frame.center())));
        // Magenta at the centre but not one point above or below shows that the picture is cut to
        // the bar's frame.
        EXPECT_FALSE(isMagenta(shot.colorAt({frame.midX(), frame.minY() - 1})));
        EXPECT_FALSE(isMagenta(shot.colorAt({frame.midX(), frame.maxY() + 1})));
    }
}

TEST(AppScene, EachActivationGivesTheTabBarsABlueBandUnderTheSelectedTab) {
    core::RunLoop::useVirtualClock();
    audio::OfflineOutput::install();
    ui::TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    // The connection finds the delegate factory under the configuration name, so it creates a
    // SceneDelegate.
    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<SceneDelegate>}};
    ui::SceneConnection connection(application, manifest);
    auto* scene = dynamic_cast<SceneDelegate*>(connection.delegate());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<TabBar>(scene->window->rootViewController()));

    const auto indicator = ui::TabBar::appearance().selectionIndicatorImage();
    ASSERT_TRUE(indicator);
    // A quarter of the window, to the pixel of the phone's grid.
    EXPECT_NEAR(indicator->size().width, 97.5, 1.0 / 3);
    EXPECT_EQ(indicator->size().height, 49);
    ui::TestDriver driver(scene->window);
    // Three pixels per point, so half-point offsets such as 46.5 can be sampled.
    const ui::Screenshot shot = driver.screenshot(3);
    const double top = 844 - 83;
    // x 48 is inside the first, selected tab; the band covers 48 points below the bar's top but
    // not 46.5.
    expectColorNear(shot.colorAt({48, top + 48}), ui::Color::blueColor());
    expectColorNear(shot.colorAt({48, top + 46.5}), barGrey);
    // Only under the selected tab.
    expectColorNear(shot.colorAt({146, top + 48}), barGrey);

    // The idle timer is re-enabled first, so the last check shows that activation disabled it
    // again.
    ui::Application::shared().setIdleTimerDisabled(false);
    connection.resignActive();
    connection.becomeActive();
    // A resign followed by a become-active draws a new indicator image, unequal to the first.
    EXPECT_FALSE(ui::TabBar::appearance().selectionIndicatorImage() == indicator) << "drawn afresh";
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
}

} // namespace
} // namespace morvella::test
