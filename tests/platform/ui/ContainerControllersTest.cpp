/*
 * Drives a tab bar controller that holds a plain page and a navigation controller, using taps on a
 * test window. It runs on a virtual clock, so animations move only when the test calls advance().
 * The fixture builds the containers, titles their items and lays out once, so each test starts
 * with the first tab shown and the second not yet loaded. The tests check load and appearance
 * counts, frames in window coordinates and the parent links between containers. They also check
 * push and pop animation, and that tapping the selected tab again pops its stack to the root.
 */
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiFixture.h"

#include <string>
#include <vector>

namespace ui::testing {
namespace {

// Counts its loads and appearances.
class Page : public ViewController {
public:
    void viewDidLoad() override { ++loads; }
    void viewWillAppear(bool) override { ++appearances; }
    int loads = 0;
    int appearances = 0;
};

// Records the title of each item it is told was selected, and which controller was selected at
// that moment, so a test can check that the switch happens before the report.
class Tabs : public TabBarController {
public:
    void didSelectItem(TabBar&, TabBarItem& item) override {
        reported.push_back(item.title());
        shownWhenReported = selectedViewController();
    }
    std::vector<std::string> reported;
    ViewController* shownWhenReported = nullptr;
};

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual clock is set before anything animates, so only driver->advance() moves time
        // forward.
        core::RunLoop::useVirtualClock();
        TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
        first->tabBarItem().setTitle("First");
        navigation->tabBarItem().setTitle("Second");
        root->navigationItem().setTitle("Root");
        tabs->setViewControllers({first, navigation});
        driver = std::make_unique<TestDriver>(tabs);
        // One layout pass shows the selected first tab, which loads it, and leaves the second tab
        // unloaded.
        driver->layout();
    }

    // Item frames come in the tab bar's own coordinates, so the bar's window origin is added to
    // aim the tap at the item's centre in the window.
    void tapTab(std::size_t index) {
        const Rect bar = driver->frameInWindow(*tabs->tabBarView());
        const Rect item = tabs->tabBar().itemFrame(index);
        driver->tap(Point{bar.minX() + item.midX(), bar.minY() + item.midY()});
    }

    std::shared_ptr<Page> first = std::make_shared<Page>();
    std::shared_ptr<Page> root = std::make_shared<Page>();
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(root);
    std::shared_ptr<Tabs> tabs = std::make_shared<Tabs>();
    std::unique_ptr<TestDriver> driver;
};

TEST_F(ContainerTest, TabsLoadTheirScreenWhenFirstShownAndTellItEachTimeItAppears) {
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(first->appearances, 1);
    EXPECT_EQ(root->loads, 0) << "a tab not shown yet is not loaded";
    // The bar fills the bottom 83 points, with its top at 844 − 83 = 761, and the first screen
    // fills everything above it.
    EXPECT_EQ(driver->frameInWindow(*tabs->tabBarView()), makeRect(0, 844 - 83, 390, 83));
    EXPECT_EQ(driver->frameInWindow(*first->view()), makeRect(0, 0, 390, 844 - 83));

    // Selecting the second tab loads its root for the first time and takes the first page's view
    // out of the hierarchy.
    tapTab(1);
    EXPECT_EQ(tabs->reported, std::vector<std::string>{"Second"});
    EXPECT_EQ(tabs->shownWhenReported, navigation.get()) << "shown before it is reported";
    EXPECT_EQ(root->loads, 1);
    EXPECT_EQ(root->appearances, 1);
    EXPECT_FALSE(first->view()->superview()) << "one screen at a time";
    // The navigation controller becomes a child of the tabs, and the root reaches both containers
    // through its ancestors.
    EXPECT_EQ(navigation->parentViewController(), tabs.get());
    EXPECT_EQ(root->navigationController(), navigation.get());
    EXPECT_EQ(root->tabBarController(), tabs.get());

    // Each switch back counts a new appearance but no new load, and every tap is reported, not
    // only the first.
    tapTab(0);
    tapTab(1);
    EXPECT_EQ(first->appearances, 2);
    EXPECT_EQ(root->appearances, 2);
    EXPECT_EQ(tabs->reported, (std::vector<std::string>{"Second", "First", "Second"}));
}

TEST_F(ContainerTest, PushSlidesInAndTheBackButtonOrTheTabTakesItOff) {
    tapTab(1);
    NavigationBar& bar = navigation->navigationBar();
    // Large titles add height under the bar, so the root view starts at 47 + 44 + 52 = 143 points
    // down.
    bar.setPrefersLargeTitles(true);
    driver->layout();
    EXPECT_TRUE(bar.showsLargeTitle());
    EXPECT_EQ(bar.largeTitleLabel().text(), "Root");
    EXPECT_EQ(driver->frameInWindow(*root->view()).minY(), 47 + 44 + 52);
    EXPECT_TRUE(bar.backButton()->isHidden());

    auto pushed = std::make_shared<Page>();
    navigation->pushViewController(pushed, true);
    // The appearance is counted when the push starts, before any time passes.
    EXPECT_EQ(pushed->appearances, 1);
    driver->advance(NavigationController::pushSeconds / 2);
    const Rect halfway = driver->frameInWindow(*pushed->view());
    EXPECT_GT(halfway.minX(), 0);
    EXPECT_LT(halfway.minX(), 390);
    // Advancing a full duration past the halfway point goes beyond the end. The pushed view then
    // sits 91 points down and is 844 − 83 − 91 = 670 high, ending at the tab bar's top.
    driver->advance(NavigationController::pushSeconds);
    EXPECT_EQ(driver->frameInWindow(*pushed->view()), makeRect(0, 47 + 44, 390, 844 - 83 - 91));
    EXPECT_FALSE(root->view()->superview());
    EXPECT_FALSE(bar.showsLargeTitle()) << "the pushed screen has no title";
    EXPECT_FALSE(bar.backButton()->isHidden());

    // The test drops its own reference first, so only the navigation stack holds the page; its
    // expiry after the pop shows the stack let it go.
    std::weak_ptr<Page> gone = pushed;
    pushed.reset();
    driver->tap(*bar.backButton());
    // The extra 0.1 seconds makes sure the pop animation has ended before the stack is checked.
    driver->advance(NavigationController::pushSeconds + 0.1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(root->appearances, 2);
    EXPECT_TRUE(gone.expired()) << "a popped screen is let go";

    // The selected tab tapped again goes back to its root.
    navigation->pushViewController(std::make_shared<Page>(), false);
    tapTab(1);
    driver->advance(NavigationController::pushSeconds + 0.1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
} // namespace ui::testing
