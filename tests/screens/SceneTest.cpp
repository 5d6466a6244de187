#include "platform/ui/Application.h"
#include "screens/AppDelegate.h"
#include "screens/LiveScreenFixture.h"
#include "screens/SceneDelegate.h"
#include "screens/TabBar.h"

namespace morvella::test {
namespace {

TEST(AppStart, LaunchThenTheSceneMakesTheWindowWithTheTabsOnTheLiveScreen) {
    core::RunLoop::useVirtualClock();
    audio::OfflineOutput::install();
    ui::TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    ASSERT_TRUE(UserManager::shared().thisUser) << "the library is loaded before the window";

    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<SceneDelegate>}};
    ui::SceneConnection connection(application, manifest);
    auto* scene = dynamic_cast<SceneDelegate*>(connection.delegate());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->window);
    ui::Window& window = *scene->window;
    EXPECT_EQ(window.frame(), ui::makeRect(0, 0, 390, 844));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowScene(), &connection.scene());
    auto tabs = std::dynamic_pointer_cast<TabBar>(window.rootViewController());
    ASSERT_TRUE(tabs);
    auto live = std::dynamic_pointer_cast<LiveViewController>(tabs->viewControllers().at(0));
    ASSERT_TRUE(live);
    EXPECT_EQ(tabs->selectedViewController(), live.get());
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());

    ui::TestDriver driver(scene->window);
    driver.layout();
    driver.tap(*live->collectionView->cellForItem({0, 3}));
    EXPECT_EQ(SelectionManager::shared().currentKey(), "C");
}

} // namespace
} // namespace morvella::test
