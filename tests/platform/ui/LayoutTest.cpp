/*
 * Checks constraint-based layout on a test window. It covers placement by edges, centres,
 * dimensions and the safe area, chains of siblings, intrinsic sizes and wrapping content. It also
 * covers how constraints are shared and removed, how conflicts are handled, the order of the
 * layout pass, stack views, and hit testing after a subview is added again. Most tests activate
 * constraints and read frames back with frameOf, which gives coordinates relative to the root.
 * Each expected rectangle follows from a root 390 wide whose safe area runs from 47 to 810.
 */
#include "platform/core/Console.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/UiFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace ui::testing {
namespace {

using Layout = WindowTest;

// A named case: a function that builds constraints between a fresh view and the root, and the
// frame they should produce.
struct PlacementCase {
    std::string name;
    std::function<std::vector<std::shared_ptr<Constraint>>(View& view, View& container)>
        constraints;
    Rect expected;
};

TEST_F(Layout, EdgesCentresDimensionsAndSafeAreaPlaceAView) {
    const std::vector<PlacementCase> cases{
        {"safe area edges",
         [](View& view, View& container) {
             // The safe area runs from 47 to 810, which leaves 763 points with 34 below it.
             auto& safe = container.safeAreaLayoutGuide();
             return std::vector{view.topAnchor().constraintEqualTo(safe.topAnchor()),
                                view.bottomAnchor().constraintEqualTo(safe.bottomAnchor()),
                                view.leftAnchor().constraintEqualTo(container.leftAnchor()),
                                view.rightAnchor().constraintEqualTo(container.rightAnchor())};
         },
         makeRect(0, 47, 390, 763)},
        {"centred, height from width",
         [](View& view, View& container) {
             // A centre of (195, 422) with a 100 by 50 box gives an origin of (145, 397).
             return std::vector{
                 view.centerXAnchor().constraintEqualTo(container.centerXAnchor()),
                 view.centerYAnchor().constraintEqualTo(container.centerYAnchor()),
                 view.widthAnchor().constraintEqualToConstant(100),
                 view.heightAnchor().constraintEqualTo(view.widthAnchor(), Multiplier{0.5})};
         },
         makeRect(145, 397, 100, 50)},
        {"above the safe bottom, a sixth of the width high",
         [](View& view, View& container) {
             // A width of 390 gives a height of 65; the bottom sits 15 above the safe bottom at
             // 810, at 795, so the top is 730.
             return std::vector{
                 view.bottomAnchor().constraintEqualTo(
                     container.safeAreaLayoutGuide().bottomAnchor(), -15),
                 view.leadingAnchor().constraintEqualTo(container.leadingAnchor()),
                 view.trailingAnchor().constraintEqualTo(container.trailingAnchor()),
                 view.heightAnchor().constraintEqualTo(view.widthAnchor(), Multiplier{1.0 / 6})};
         },
         makeRect(0, 730, 390, 65)},
        {"inset edges, width from the root's",
         [](View& view, View& container) {
             // The width is half the root's 390 less 20, which is 175, starting 20 in.
             return std::vector{view.leftAnchor().constraintEqualTo(container.leftAnchor(), 20),
                                view.widthAnchor().constraintEqualTo(container.widthAnchor(),
                                                                     Multiplier{0.5}, -20),
                                view.topAnchor().constraintEqualTo(container.topAnchor()),
                                view.heightAnchor().constraintEqualToConstant(10)};
         },
         makeRect(20, 0, 175, 10)},
    };
    // Each case gets a fresh view, which is removed afterwards so the next case starts alone.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto view = addConstrained();
        Constraint::activate(testCase.constraints(*view, *root));
        EXPECT_EQ(frameOf(*view), testCase.expected);
        view->removeFromSuperview();
    }
}

TEST_F(Layout, ChainedSiblingsAndNestedViewsResolveTogether) {
    // A bar on top of a grid on top of a row, as the live screen stacks them, with a child
    // centred on the window but sized by its parent.
    auto row = addConstrained();
    auto grid = addConstrained();
    auto bar = addConstrained();
    auto child = std::make_shared<View>();
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->addSubview(child);
    Constraint::activate({
        row->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), -15),
        row->leftAnchor().constraintEqualTo(root->leftAnchor()),
        row->rightAnchor().constraintEqualTo(root->rightAnchor()),
        row->heightAnchor().constraintEqualTo(row->widthAnchor(), Multiplier{1.0 / 6}),
        grid->bottomAnchor().constraintEqualTo(row->topAnchor()),
        grid->leftAnchor().constraintEqualTo(root->leftAnchor()),
        grid->rightAnchor().constraintEqualTo(root->rightAnchor()),
        grid->heightAnchor().constraintEqualTo(grid->widthAnchor(), Multiplier{4.0 / 3}),
        bar->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor()),
        bar->bottomAnchor().constraintEqualTo(grid->topAnchor()),
        bar->leftAnchor().constraintEqualTo(root->leftAnchor()),
        bar->rightAnchor().constraintEqualTo(root->rightAnchor()),
        child->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        child->centerYAnchor().constraintEqualTo(bar->centerYAnchor()),
        child->widthAnchor().constraintEqualTo(bar->widthAnchor(), Multiplier{0.4}),
        child->heightAnchor().constraintEqualToConstant(21),
    });
    // The row is 65 high and ends at 795, so it starts at 730. The grid is 390 × 4/3 = 520 high
    // and ends at 730, so it starts at 210. The bar runs from the safe top at 47 down to the grid
    // at 210, which makes it 163 high.
    EXPECT_EQ(frameOf(*row), makeRect(0, 730, 390, 65));
    EXPECT_EQ(frameOf(*grid), makeRect(0, 210, 390, 520));
    EXPECT_EQ(frameOf(*bar), makeRect(0, 47, 390, 163));
    // The child is 0.4 × 390 = 156 wide, and centring it on x 195 puts it at 117; centring it on
    // the bar's middle at 128.5 with a height of 21 puts its top at 118.
    EXPECT_EQ(frameOf(*child), makeRect(117, 118, 156, 21));
    // 118 − 47 = 71 measured from the bar's top.
    EXPECT_EQ(child->frame(), makeRect(117, 71, 156, 21)) << "in its superview's coordinates";
}

TEST_F(Layout, IntrinsicSizeFillsOnlyWhatConstraintsLeaveOpen) {
    auto tile = addConstrained<ImageView>();
    tile->setImage(Image::named("A_Off"));
    ASSERT_TRUE(tile->image());
    // Only the position is constrained, so both dimensions come from the image, and centring gives
    // (390 − 116) / 2 = 137.
    Constraint::activate({tile->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
                          tile->topAnchor().constraintEqualTo(root->topAnchor())});
    EXPECT_EQ(frameOf(*tile), makeRect(137, 0, 116, 116)) << "348 pixels drawn at 3 per point";

    // A width constraint replaces only the intrinsic width; the height stays 116 and the centred x
    // becomes (390 − 200) / 2 = 95.
    tile->widthAnchor().constraintEqualToConstant(200)->setActive(true);
    EXPECT_EQ(frameOf(*tile), makeRect(95, 0, 200, 116));

    tile->setImage(Image::named("Viz_OFF"));
    EXPECT_EQ(frameOf(*tile).height(), 163) << "a new image changes the intrinsic height";
}

// A view of a fixed intrinsic width that may or may not wrap its content.
class SizedContent final : public View {
public:
    SizedContent(double contentWidth, bool mayWrap) : width(contentWidth), wraps(mayWrap) {}
    // Only the width is intrinsic; noIntrinsicMetric leaves the height to constraints.
    Size intrinsicContentSize() const override { return {width, noIntrinsicMetric}; }
    bool wrapsText() const override { return wraps; }

private:
    double width;
    bool wraps;
};

TEST_F(Layout, ContentThatWrapsGivesWayToItsNeighbour) {
    struct Case {
        bool wraps;
        double fixedWidth;
        double wrappingWidth;
    };
    // Two views share 300 points; without wrapping, the larger content keeps its width.
    for (const Case& c : {Case{false, 50, 250}, Case{true, 200, 100}}) {
        SCOPED_TRACE(c.wraps);
        auto fixed = std::make_shared<SizedContent>(200, false);
        auto wrapping = std::make_shared<SizedContent>(250, c.wraps);
        for (const auto& view : {fixed, wrapping}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
            Constraint::activate({view->topAnchor().constraintEqualTo(root->topAnchor()),
                                  view->heightAnchor().constraintEqualToConstant(40)});
        }
        // The two views must fit into 300 points, from x 20 to 320, against intrinsic widths of
        // 200 and 250 that add up to 450.
        Constraint::activate({
            fixed->leftAnchor().constraintEqualTo(root->leftAnchor(), 20),
            wrapping->leftAnchor().constraintEqualTo(fixed->rightAnchor()),
            wrapping->rightAnchor().constraintEqualTo(root->leftAnchor(), 320),
        });
        // Without wrapping, the larger 250 stays and the other view shrinks to 50; when the wider
        // one wraps, it gives way down to 100 and the other keeps its 200.
        EXPECT_EQ(frameOf(*fixed).width(), c.fixedWidth);
        EXPECT_EQ(frameOf(*wrapping).width(), c.wrappingWidth);
        fixed->removeFromSuperview();
        wrapping->removeFromSuperview();
    }
}

TEST_F(Layout, AnEqualConstraintActivatedAgainIsSharedNotAdded) {
    auto view = addConstrained();
    auto pin = [&] {
        return view->topAnchor().constraintEqualTo(root->topAnchor(), 5);
    };
    // The baseline is taken after the view is added, so later differences count only these pins.
    const std::size_t before = root->installedConstraintCount();
    auto first = pin();
    auto second = pin();
    Constraint::activate({first});
    // Four equal constraints, two of them never held by the test, share one installed rule.
    Constraint::activate({second, pin(), pin()});
    EXPECT_EQ(root->installedConstraintCount(), before + 1);

    // Deactivating one holder leaves the shared rule in place while another still holds it.
    first->setActive(false);
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(root->installedConstraintCount(), before + 1) << "others still hold it";
    // A different constant of 6 makes a separate rule, so the count grows.
    view->topAnchor().constraintEqualTo(root->topAnchor(), 6)->setActive(true);
    EXPECT_EQ(root->installedConstraintCount(), before + 2) << "another constant is another rule";
}

TEST_F(Layout, RemovingAViewDropsEveryConstraintThatReachesIt) {
    auto parent = addConstrained();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    const std::size_t before = root->installedConstraintCount();
    auto toRoot = child->leftAnchor().constraintEqualTo(root->leftAnchor());
    auto toParent = child->widthAnchor().constraintEqualTo(parent->widthAnchor());
    auto inside = parent->widthAnchor().constraintEqualToConstant(50);
    Constraint::activate({toRoot, toParent, inside});

    // toRoot links the root with the child, which leaves along with the parent; toParent and
    // inside involve only the removed pair.
    parent->removeFromSuperview();
    EXPECT_FALSE(toRoot->isActive()) << "installed on the root, reaches into the removed tree";
    EXPECT_TRUE(toParent->isActive()) << "both items left together";
    EXPECT_TRUE(inside->isActive());
    // The count is back at the baseline, so nothing from this test stays installed on the root.
    EXPECT_EQ(root->installedConstraintCount(), before);
}

TEST_F(Layout, AContradictingConstraintIsIgnoredWithOneLine) {
    core::ConsoleCapture console;
    auto view = addConstrained();
    // The second width of 200 contradicts the first; the first is kept, which gives a width of
    // 100.
    Constraint::activate({view->leftAnchor().constraintEqualTo(root->leftAnchor()),
                          view->topAnchor().constraintEqualTo(root->topAnchor()),
                          view->heightAnchor().constraintEqualToConstant(10),
                          view->widthAnchor().constraintEqualToConstant(100),
                          view->widthAnchor().constraintEqualToConstant(200)});
    EXPECT_EQ(frameOf(*view), makeRect(0, 0, 100, 10));
    root->setNeedsLayout();
    // A second layout pass logs nothing more, so the console holds exactly one line.
    driver->layout();
    EXPECT_EQ(console.lines(), std::vector<std::string>{
                                   "Unable to simultaneously satisfy constraints: one is ignored"});
}

TEST_F(Layout, ViewsWithoutACommonAncestorCannotBeConstrained) {
    auto stray = std::make_shared<View>();
    // Activating a constraint between views in separate trees stops the process with this message.
    EXPECT_DEATH(stray->topAnchor().constraintEqualTo(root->topAnchor())->setActive(true),
                 "no common ancestor");
}

// Records its bounds when laid out and the order of calls around the layout pass.
class RecordingView : public View {
public:
    // Records the size each time it lays out, so the test can see whether constraints were solved
    // first.
    void layoutSubviews() override { boundsSeen.push_back(bounds().size); }
    std::vector<Size> boundsSeen;
};

class RecordingController : public ViewController {
public:
    void viewDidLoad() override { calls.push_back("viewDidLoad"); }
    void viewWillAppear(bool) override { calls.push_back("viewWillAppear"); }
    // Reads the watched view's size after the controller's views have been laid out.
    void viewDidLayoutSubviews() override {
        calls.push_back("viewDidLayoutSubviews");
        if (watched)
            sizeAfterLayout = watched->bounds().size;
    }
    std::vector<std::string> calls;
    View* watched = nullptr;
    Size sizeAfterLayout;
};

TEST(LayoutPass, ConstraintsAreSolvedBeforeViewsLayOutTheirSubviews) {
    // Built without the fixture, so the controller's first calls come from this test's own driver.
    core::RunLoop::useVirtualClock();
    auto controller = std::make_shared<RecordingController>();
    auto recording = std::make_shared<RecordingView>();
    recording->setTranslatesAutoresizingMaskIntoConstraints(false);
    controller->view()->addSubview(recording);
    controller->watched = recording.get();
    Constraint::activate(
        {recording->widthAnchor().constraintEqualToConstant(80),
         recording->heightAnchor().constraintEqualTo(recording->widthAnchor(), Multiplier{0.5})});

    TestDriver driver(controller);
    driver.layout();
    // Loading, appearing and one layout callback, in that order.
    EXPECT_EQ(controller->calls,
              (std::vector<std::string>{"viewDidLoad", "viewWillAppear", "viewDidLayoutSubviews"}));
    // One layoutSubviews call, which already sees the solved 80 by 40 (the height is half the
    // width).
    EXPECT_EQ(recording->boundsSeen, std::vector<Size>{(Size{80, 40})});
    EXPECT_EQ(controller->sizeAfterLayout, (Size{80, 40}));

    driver.layout();
    // A second layout with nothing changed makes no callbacks.
    EXPECT_EQ(controller->calls.size(), 3u) << "nothing changed, no pass";
}

TEST_F(Layout, StackViewFillsEquallyAlongEitherAxis) {
    for (Axis axis : {Axis::horizontal, Axis::vertical}) {
        SCOPED_TRACE(axis == Axis::horizontal ? "horizontal" : "vertical");
        std::vector<std::shared_ptr<View>> items{std::make_shared<View>(), std::make_shared<View>(),
                                                 std::make_shared<View>()};
        auto stack = std::make_shared<StackView>(items);
        stack->setAxis(axis);
        stack->setSpacing(10);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(stack);
        Constraint::activate({stack->leftAnchor().constraintEqualTo(root->leftAnchor(), 5),
                              stack->topAnchor().constraintEqualTo(root->topAnchor(), 100),
                              stack->widthAnchor().constraintEqualToConstant(320),
                              stack->heightAnchor().constraintEqualToConstant(320)});
        // Three equal items in 320 points with two 10-point gaps are each (320 − 20) / 3 = 100
        // long, so each starts 110 after the one before.
        for (std::size_t index = 0; index < items.size(); ++index) {
            const double offset = 110.0 * static_cast<double>(index);
            EXPECT_EQ(frameOf(*items[index]), axis == Axis::horizontal
                                                  ? makeRect(5 + offset, 100, 100, 320)
                                                  : makeRect(5, 100 + offset, 320, 100));
        }
        stack->removeFromSuperview();
    }
}

TEST_F(Layout, AddingASubviewAgainBringsItToTheFront) {
    auto back = std::make_shared<View>(makeRect(0, 0, 100, 100));
    auto front = std::make_shared<View>(makeRect(0, 0, 100, 100));
    root->addSubview(back);
    root->addSubview(front);
    EXPECT_EQ(root->hitTest({50, 50}), front.get());

    // Adding an existing subview moves it to the end without adding a second copy, and the last
    // subview wins the hit test.
    root->addSubview(back);
    EXPECT_EQ(root->subviews().back(), back);
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->hitTest({50, 50}), back.get());

    back->setHidden(true);
    EXPECT_EQ(root->hitTest({50, 50}), front.get()) << "hidden views take no touches";
    front->setUserInteractionEnabled(false);
    // With both views out of the running, the hit falls through to the root itself.
    EXPECT_EQ(root->hitTest({50, 50}), root.get());
}

} // namespace
} // namespace ui::testing
