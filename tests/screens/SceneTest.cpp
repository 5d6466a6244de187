/*
 * Launches the app and connects a scene the way a desktop host would. Each tab's layout is then
 * checked on a 390 by 763 screen, along with what a pack's patch list draws. SetUp must run its
 * steps in order: the virtual clock, offline audio and screen size come before launch. Launch must
 * load the user before the scene connects. The window, tab bar and driver are then read from the
 * scene delegate that the manifest's factory created. The tab helper selects a tab and unwraps a
 * navigation controller to its root screen. The separator test compares window screenshots against
 * row positions at several window sizes and at the scale given by QT_SCALE_FACTOR.
 */
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "screens/AppDelegate.h"
#include "screens/GroupedPatchesViewController.h"
#include "screens/LiveScreenFixture.h"
#include "screens/PaidPatchesAssignViewController.h"
#include "screens/SceneDelegate.h"
#include "screens/SetlistViewController.h"
#include "screens/SettingsViewController.h"
#include "screens/TabBar.h"
#include "screens/TopBarHeight.h"

#include <cstdlib>
#include <string>

namespace morvella::test {
namespace {

// The app launched and its scene connected on the desktop's screen: 390 x 763 points with no
// unsafe edges.
class DesktopApp : public ::testing::Test {
protected:
    // The screen size is set before the scene connects, so the window takes that size.
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        audio::OfflineOutput::install();
        // The empty insets give the screen no unsafe edges.
        ui::TestDriver::useScreen({390, 763}, {});
        ASSERT_TRUE(application.didFinishLaunching());
        ASSERT_TRUE(UserManager::shared().thisUser) << "the library is loaded before the window";
        connection = std::make_unique<ui::SceneConnection>(application, manifest);
        // The delegate comes from the manifest's factory. The cast gives null if it is another
        // type, and the ASSERT then stops the test.
        scene = dynamic_cast<SceneDelegate*>(connection->delegate());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->window);
        tabs = std::dynamic_pointer_cast<TabBar>(scene->window->rootViewController());
        ASSERT_TRUE(tabs);
        // The driver wraps the scene's existing window, not a new root of its own.
        driver = std::make_unique<ui::TestDriver>(scene->window);
        driver->layout();
    }

    // Selects the tab, lays it out, and steps into a navigation controller's root. The result is
    // null when that root is not a Screen. at() throws if the index is past the last tab.
    template <class Screen> std::shared_ptr<Screen> tab(std::size_t index) {
        tabs->setSelectedIndex(index);
        driver->layout();
        auto shown = tabs->viewControllers().at(index);
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown))
            shown = navigation->viewControllers().front();
        return std::dynamic_pointer_cast<Screen>(shown);
    }

    AppDelegate application;
    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<SceneDelegate>}};
    std::unique_ptr<ui::SceneConnection> connection;
    // Not owned: the delegate lives as long as the connection that made it.
    SceneDelegate* scene = nullptr;
    std::shared_ptr<TabBar> tabs;
    std::unique_ptr<ui::TestDriver> driver;
};

TEST_F(DesktopApp, LaunchThenTheSceneMakesTheWindowWithTheTabsOnTheLiveScreen) {
    ui::Window& window = *scene->window;
    EXPECT_EQ(window.frame(), ui::makeRect(0, 0, 390, 763));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowScene(), &connection->scene());
    auto live = std::dynamic_pointer_cast<LiveViewController>(tabs->viewControllers().at(0));
    ASSERT_TRUE(live);
    EXPECT_EQ(tabs->selectedViewController(), live.get());
    // Launch leaves the idle timer disabled.
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());

    // Tapping item 3 of section 0 in the live collection makes "C" the current key.
    driver->tap(*live->collectionView->cellForItem({0, 3}));
    EXPECT_EQ(SelectionManager::shared().currentKey(), "C");
}

// Every screen keeps its places relative to the safe area, which is the whole window above the
// 49-point tab bar.
TEST_F(DesktopApp, EveryTabLaysOutInsideTheWindowAboveTheTabBar) {
    // The tab bar's top is 763 - 49 = 714.
    constexpr double barTop = 763 - 49;
    EXPECT_EQ(driver->frameInWindow(*tabs->tabBarView()), ui::makeRect(0, barTop, 390, 49));

    const auto live = tab<LiveViewController>(0);
    ASSERT_TRUE(live);
    const ui::Rect marbles = driver->frameInWindow(*live->stackView);
    // The marble stack ends 15 points above the tab bar, at y 699.
    EXPECT_EQ(marbles.maxY(), barTop - 15);
    EXPECT_EQ(driver->frameInWindow(*live->collectionView).height(), 520);
    const ui::Rect topBar = driver->frameInWindow(*live->topBar);
    EXPECT_EQ(topBar.minY(), 0);
    // The top bar takes the height left over: 714 - 15 - 65 - 520 = 114, within a third of a
    // point.
    EXPECT_NEAR(topBar.height(), barTop - 15 - 65 - 520, 1.0 / 3);

    const auto setlist = tab<SetlistViewController>(1);
    ASSERT_TRUE(setlist);
    EXPECT_EQ(driver->frameInWindow(*setlist->topBar), ui::makeRect(0, 0, 390, topBarHeight));
    EXPECT_EQ(driver->frameInWindow(*setlist->tableView),
              ui::makeRect(0, topBarHeight, 390, barTop - topBarHeight));

    const auto packs = tab<GroupedPatchesViewController>(2);
    ASSERT_TRUE(packs);
    const ui::Rect packTable = driver->frameInWindow(*packs->padsTableView);
    EXPECT_EQ(packTable.maxY(), barTop);
    EXPECT_EQ(packTable.minX(), 20);
    // More than 200 points, so both 100-point pack rows fit.
    EXPECT_GT(packTable.height(), 2 * 100) << "both pack rows show";

    const auto settings = tab<SettingsViewController>(3);
    ASSERT_TRUE(settings);
    const ui::Rect button = driver->frameInWindow(*settings->learnMoreBtn);
    EXPECT_EQ(button.maxY(), barTop - 20);
    const ui::Rect promo = driver->frameInWindow(*settings->promoImage);
    EXPECT_GT(promo.height(), 100) << "the promotion block fits between the rows and the button";
    // The promotion image ends 35 points above the button, and the button ends 20 points above the
    // tab bar.
    EXPECT_EQ(promo.maxY(), button.minY() - 35);
}

// A pack's pad list shows the separator under every row at the sizes the window takes on desktop
// screens, however its scale falls on the device's pixels: 1366 x 768 and 1920 x 1080, each
// filling the height and under a title bar, at one pixel a point and (the test run again with
// QT_SCALE_FACTOR=2) at two, as on a 3840 x 2160 screen at scale 2.
TEST_F(DesktopApp, EverySeparatorOfAPadListShowsAtTheDesktopsScales) {
    const auto packs = tab<GroupedPatchesViewController>(2);
    ASSERT_TRUE(packs);
    // Row 1 is Quensil, checked at 283 once the push has finished.
    driver->tap(*packs->padsTableView->cellForRow(ui::indexPathForRow(1)));
    driver->advance(ui::NavigationController::pushSeconds + 0.1);
    // The pushed list is the top of tab 2's navigation stack.
    const auto list = std::dynamic_pointer_cast<PaidPatchesAssignViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(2))
            ->viewControllers()
            .back());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->patchBatch, "Quensil");
    ui::TableView& table = *list->patchesTableView;
    const ui::Rect tableFrame = driver->frameInWindow(table);
    // Only rows ending inside the table's frame are kept, since a row clipped by the table's
    // bottom has no separator on screen.
    std::vector<double> separatorBottoms;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        const ui::Rect cell = driver->frameInWindow(*table.cellForRow(ui::indexPathForRow(row)));
        if (cell.maxY() <= tableFrame.maxY())
            separatorBottoms.push_back(cell.maxY());
    }
    // At least four separators must be checked at every size.
    ASSERT_GE(separatorBottoms.size(), 4u);

    const char* scaleFactor = std::getenv("QT_SCALE_FACTOR");
    // The expected pixels per point come from QT_SCALE_FACTOR, defaulting to 1. stod throws if the
    // variable is not a number.
    const double expectedRatio = scaleFactor != nullptr ? std::stod(scaleFactor) : 1;
    // A pixel counts as separator colour when red is between 0.15 and 0.5 and blue is within 0.08
    // of red.
    const auto isSeparator = [](ui::Color color) {
        return color.red > 0.15 && color.red < 0.5 && std::abs(color.blue - color.red) < 0.08;
    };
    for (const ui::Size window :
         {ui::Size{393, 768}, ui::Size{378, 740}, ui::Size{552, 1080}, ui::Size{538, 1052}}) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        // The row bottoms measured before the loop are reused at each size, so the check relies on
        // the rows keeping their window positions across resizes.
        driver->resizeWindow(window);
        const ui::Screenshot picture = driver->desktopWindowPicture();
        // The ratio is pixel width over point width. For example, a picture 786 pixels wide of a
        // 393-point window gives 2.
        const double ratio = picture.sizeInPixels().width / window.width;
        ASSERT_EQ(ratio, expectedRatio);
        int shown = 0;
        for (const double bottom : separatorBottoms) {
            bool found = false;
            for (const double x :
                 {tableFrame.minX() + 30, tableFrame.midX(), tableFrame.maxX() - 5}) {
                // The separator's pixel row is searched from y - 2 to y + 1. At ratio 2, a point
                // mapping to y 300.4 gives 600, so rows 598 to 601 are tried. Once found is set,
                // the remaining x positions test nothing more.
                const double y = std::floor(driver->pixelAt({x, bottom}).y * ratio);
                for (double row = y - 2; row <= y + 1 && !found; ++row)
                    found = isSeparator(
                        picture.colorAt({std::floor(driver->pixelAt({x, bottom}).x * ratio), row}));
            }
            // A separator counts as shown if any of the three x positions finds it.
            shown += found ? 1 : 0;
        }
        EXPECT_EQ(shown, static_cast<int>(separatorBottoms.size()));
    }
}

} // namespace
} // namespace morvella::test
