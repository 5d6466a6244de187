/*
 * Tests a table view of equal-height rows placed in a window fixture: cell reuse while scrolling,
 * selection by tap, swipe actions, and long-press dragging, which moves rows, scrolls near the
 * edges and animates the lifted row. Rows serves as data source and as regular, drag and drop
 * delegate all at once, and it records what the table reports. Tests change its fields to choose a
 * behaviour. rowPoint and shownRows run layout before reading geometry, so positions reflect the
 * latest scroll offset. The table sits 100 points down the window, so window y equals 100 +
 * content y - contentOffsetY.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/UiFixture.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ui::testing {
namespace {

class RowCell : public TableViewCell {
public:
    RowCell(TableViewCellStyle style, std::string identifier)
        : TableViewCell(style, std::move(identifier)) {
        // A static count of every construction across all tests, so tests compare differences
        // rather than absolute values.
        ++made;
    }
    // Stays -1 until cellForRowAt configures the cell.
    int row = -1;
    static inline int made = 0;
};

// `rows` rows of 50 points; row 0 offers no swipe actions, the others one each. Records what the
// table reports.
class Rows : public TableViewDataSource,
             public TableViewDelegate,
             public TableViewDragDelegate,
             public TableViewDropDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRowAt(TableView& table,
                                                const IndexPath& indexPath) override {
        // Returns either a reused cell or a new one of the class registered under "Row" in SetUp.
        auto cell = table.dequeueReusableCell<RowCell>("Row", indexPath);
        cell->row = indexPath.item;
        cell->setShowsReorderControl(true);
        // Neighbouring rows differ, so a screenshot shows which row covers a pixel.
        const double grey = 0.2 + 0.2 * (indexPath.item % 3);
        cell->setBackgroundColor({grey, grey, grey, 1});
        return cell;
    }
    void moveRowAt(TableView&, const IndexPath& source, const IndexPath& destination) override {
        moves.emplace_back(source.item, destination.item);
    }
    double heightForRowAt(TableView&, const IndexPath&) override { return 50; }
    void didSelectRowAt(TableView& table, const IndexPath& indexPath) override {
        selected.push_back(indexPath.item);
        // Captured inside the callback, to show the table has already updated its selection before
        // it informs the delegate.
        selectedWhenReported = table.indexPathForSelectedRow();
    }
    std::shared_ptr<SwipeActionsConfiguration>
    trailingSwipeActionsConfigurationForRowAt(TableView&, const IndexPath& indexPath) override {
        // Returning null gives row 0 no actions, so a swipe does not move it.
        if (indexPath.item == 0)
            return nullptr;
        // Row is copied so the lambda captures a value, not the index path.
        const int row = indexPath.item;
        auto action = std::make_shared<ContextualAction>(
            ContextualActionStyle::normal, "Delete",
            [this, row](ContextualAction&, View&, const ContextualAction::CompletionHandler& done) {
                performed.push_back(row);
                // Reporting success is what closes the revealed actions, as the swipe test checks.
                done(true);
            });
        return std::make_shared<SwipeActionsConfiguration>(
            std::vector<std::shared_ptr<ContextualAction>>{action});
    }
    std::vector<DragItem> itemsForBeginningDragSession(TableView&, DragSession&,
                                                       const IndexPath&) override {
        // With no items, the drag never starts, so the drop delegate is never consulted.
        if (!dragGivesItems)
            return {};
        return {DragItem(std::make_shared<ItemProvider>())};
    }
    TableViewDropProposal dropSessionDidUpdate(TableView&, DropSession& session,
                                               const std::optional<IndexPath>&) override {
        // Set only when the drop delegate is consulted, and true when that session came from a
        // drag inside this app.
        sawLocalSession = session.localDragSession() != nullptr;
        return proposal;
    }
    void performDropWith(TableView&, DropSession&, const std::optional<IndexPath>&) override {
        ++drops;
    }

    int rows = 20;
    bool dragGivesItems = true;
    TableViewDropProposal proposal{DropOperation::move,
                                   TableViewDropIntent::insertAtDestinationIndexPath};
    std::vector<std::pair<int, int>> moves;
    std::vector<int> selected;
    std::optional<IndexPath> selectedWhenReported;
    std::vector<int> performed;
    bool sawLocalSession = false;
    int drops = 0;
};

// A table 400 points high at y = 100 of the window, with a 60-point footer.
class TableViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // 400 points high at 50 per row means 8 rows fill the table.
        table->setFrame(makeRect(0, 100, 390, 400));
        table->registerClass<RowCell>("Row");
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->setDragDelegate(&rows);
        table->setDropDelegate(&rows);
        // The 60-point footer adds to the content height: 20 * 50 + 60 = 1060.
        table->setTableFooterView(footer);
        root->addSubview(table);
        driver->layout();
    }

    // The centre of a row as it is placed now, in the window.
    Point rowPoint(int row, double x = 195) {
        driver->layout();
        // For example, row 2 at offset 0 spans content y 100 to 150, so its centre maps to window
        // y 100 + 125 - 0 = 225.
        const Rect rect = table->rectForRow(indexPathForRow(row));
        return {x, 100 + rect.midY() - table->contentOffsetY()};
    }
    std::vector<int> shownRows() {
        driver->layout();
        std::vector<int> shown;
        // A row counts as shown when the table currently holds a cell for it.
        for (int row = 0; row < rows.rows; ++row) {
            if (table->cellForRow(indexPathForRow(row)))
                shown.push_back(row);
        }
        return shown;
    }
    void swipe(int row, double distance) {
        // Starts at x 300 and moves left in two steps, so the gesture sees a horizontal motion
        // before it is released.
        driver->press(rowPoint(row, 300));
        driver->moveTo(rowPoint(row, 300 - distance / 2));
        driver->moveTo(rowPoint(row, 300 - distance));
        driver->release();
    }

    Rows rows;
    std::shared_ptr<TableView> table = std::make_shared<TableView>();
    std::shared_ptr<View> footer = std::make_shared<View>(makeRect(0, 0, 0, 60));
};

TEST_F(TableViewTest, OnlyRowsOnScreenHaveCellsAndScrollingReusesThem) {
    EXPECT_EQ(table->contentSize().height, 20 * 50 + 60);
    EXPECT_EQ(shownRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const int madeBefore = RowCell::made;

    // Wheel delta -200 scrolls the content down 200 points, bringing rows 4 through 11 into view:
    // 200 / 50 = 4 up to 599 / 50 = 11.
    driver->scrollWheel({195, 300}, -200);
    EXPECT_EQ(table->contentOffsetY(), 200);
    EXPECT_EQ(shownRows(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    // Eight rows are shown before and after, so cells freed by rows 0 to 3 serve rows 8 to 11.
    EXPECT_LE(RowCell::made - madeBefore, 1) << "rows that left are reused";
    // Row 9 starts at content y 450; with offset 200 its frame reads y 250.
    EXPECT_EQ(table->cellForRow(indexPathForRow(9))->frame(), makeRect(0, 250, 390, 50));

    // Dragging moves the content with the finger, within its ends; nothing is selected.
    driver->press({195, 400});
    // Moving the finger up 100 points adds 100 to the offset: 200 becomes 300.
    driver->moveTo({195, 300});
    driver->release();
    EXPECT_EQ(table->contentOffsetY(), 300);
    EXPECT_TRUE(rows.selected.empty());
    driver->scrollWheel({195, 300}, -5000);
    // The offset is clamped to the content height minus the table height: 1060 - 400 = 660.
    EXPECT_EQ(table->contentOffsetY(), 1060 - 400);
    // The footer begins at content y 1000, which maps to window y 100 + 1000 - 660 = 440, and it
    // is stretched to the table's width.
    EXPECT_EQ(frameOf(*footer), makeRect(0, 440, 390, 60)) << "the footer follows the last row";
    driver->scrollWheel({195, 300}, 5000);
    // Scrolling back past the top clamps the offset at 0.
    EXPECT_EQ(table->contentOffsetY(), 0);
}

TEST_F(TableViewTest, ATapSelectsTheRowUntilAnotherTapOrAReload) {
    driver->tap(rowPoint(2));
    EXPECT_EQ(rows.selected, std::vector<int>{2});
    EXPECT_EQ(rows.selectedWhenReported, indexPathForRow(2));
    EXPECT_TRUE(table->cellForRow(indexPathForRow(2))->isSelected());

    driver->tap(rowPoint(3));
    EXPECT_FALSE(table->cellForRow(indexPathForRow(2))->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), indexPathForRow(3));

    // Released on another row: no tap.
    driver->press(rowPoint(5));
    driver->moveTo(rowPoint(5, 200));
    driver->moveTo({200, rowPoint(5).y + 100});
    driver->release();
    EXPECT_EQ(rows.selected, (std::vector<int>{2, 3}));

    // Reloading drops the selection.
    table->reloadData();
    driver->layout();
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, SwipingLeftRevealsTheRowsActions) {
    swipe(1, 50);
    ASSERT_EQ(table->swipedRow(), indexPathForRow(1));
    // 50 is more than half the action's width of 74, so the action opens fully and the cell shifts
    // left by 74.
    EXPECT_EQ(table->swipeRevealedWidth(), 74) << "past half its width, the action opens fully";
    EXPECT_EQ(frameOf(*table->cellForRow(indexPathForRow(1))).minX(), -74);
    driver->tap(*table->swipeActionButton(0));
    EXPECT_EQ(rows.performed, std::vector<int>{1});
    EXPECT_FALSE(table->swipedRow()) << "closed by the completion";

    // 20 is under half of 74, so the row closes again.
    swipe(2, 20);
    EXPECT_FALSE(table->swipedRow()) << "a short swipe springs back";

    swipe(3, 60);
    // While actions are open, a tap on another row only closes them.
    driver->tap(rowPoint(6));
    EXPECT_FALSE(table->swipedRow());
    EXPECT_TRUE(rows.selected.empty()) << "the tap only closed the open actions";

    // A swipe of 300 goes well past the action's width and performs the action without a tap.
    swipe(4, 300);
    EXPECT_EQ(rows.performed, (std::vector<int>{1, 4})) << "a full swipe performs the action";
    swipe(0, 100);
    EXPECT_FALSE(table->swipedRow()) << "a row without actions does not move";
}

TEST_F(TableViewTest, AHeldRowIsLiftedAndDroppedWhereTheDropDelegateAllows) {
    struct Case {
        TableViewDropProposal proposal;
        bool gives;
        std::vector<std::pair<int, int>> moves;
    };
    const std::vector<Case> cases{
        {{DropOperation::move, TableViewDropIntent::insertAtDestinationIndexPath}, true, {{1, 4}}},
        {{DropOperation::cancel, TableViewDropIntent::unspecified}, true, {}},
        {{DropOperation::move, TableViewDropIntent::insertAtDestinationIndexPath}, false, {}},
    };
    for (const Case& testCase : cases) {
        rows.proposal = testCase.proposal;
        rows.dragGivesItems = testCase.gives;
        rows.moves.clear();
        rows.sawLocalSession = false;
        const Point start = rowPoint(1);
        driver->press(start);
        driver->advance(TableView::longPressSeconds + 0.1);
        driver->moveTo({start.x, start.y + 80});
        // The row follows the finger only when the drag supplied items and the proposal is a move.
        if (testCase.gives && testCase.proposal.operation == DropOperation::move) {
            EXPECT_EQ(frameOf(*table->cellForRow(indexPathForRow(1))).midY(), start.y + 80)
                << "the lifted row follows the finger";
            // Row 2 moves up from window y 200 to 150, the slot row 1 left.
            EXPECT_EQ(frameOf(*table->cellForRow(indexPathForRow(2))).minY(), 150)
                << "the rows it passed move up into its place";
        }
        driver->moveTo({start.x, start.y + 150});
        // The press began at row 1's centre, window y 175; 175 + 150 = 325 is content y 225, which
        // is row 4, giving the move {1, 4}.
        driver->release();
        EXPECT_EQ(rows.moves, testCase.moves);
        // When the drag supplies no items, no session starts, so the drop delegate never sees one.
        EXPECT_EQ(rows.sawLocalSession, testCase.gives);
    }
    // In every case performDropWith is never called; the first case's move reaches the table only
    // through moveRowAt.
    EXPECT_EQ(rows.drops, 0);
}

TEST_F(TableViewTest, ALiftedRowIsDrawnInFrontLargerOverAShadowAndGlidesIntoPlace) {
    // Row 1 spans y 150 to 200 of the window, row 0 is above it and row 2 below.
    const Point aboveItsTop{195, 149.5};
    // Six points below row 1's bottom, inside row 2, where the shadow falls.
    const Point underItsBottom{195, 206};
    const Screenshot resting = driver->screenshot(2);
    const Point start = rowPoint(1);
    driver->press(start);
    // Just before the long-press threshold nothing has changed yet.
    driver->advance(TableView::longPressSeconds - 0.1);
    expectColorNear(driver->screenshot(2).colorAt(underItsBottom), resting.colorAt(underItsBottom));

    driver->advance(0.1);
    const Screenshot lifted = driver->screenshot(2);
    // The pixel above the row's old top now shows row 1's own grey.
    expectColorNear(lifted.colorAt(aboveItsTop), resting.colorAt(rowPoint(1)));
    EXPECT_LT(lifted.colorAt(underItsBottom).red, resting.colorAt(underItsBottom).red - 0.05)
        << "its shadow falls on the row below";
    // The lifted cell is moved to the end of the subview list, so it is drawn in front of the
    // other rows.
    EXPECT_EQ(table->subviews().back(), table->cellForRow(indexPathForRow(1)));

    // Dropped half a row below its place (no move), it glides back and settles.
    driver->moveTo({start.x, start.y + 20});
    driver->release();
    driver->advance(0.1);
    const auto cell = table->cellForRow(indexPathForRow(1));
    ASSERT_TRUE(cell);
    // Partway through the glide the cell is still between the drop point and its slot, and still
    // enlarged.
    EXPECT_GT(frameOf(*cell).minY(), 150);
    EXPECT_LT(frameOf(*cell).minY(), 170);
    EXPECT_GT(cell->transformScale(), 1);
    driver->advance(0.2);
    EXPECT_EQ(frameOf(*cell).minY(), 150);
    EXPECT_EQ(cell->transformScale(), 1);
    const Screenshot settled = driver->screenshot(2);
    for (const Point point : {aboveItsTop, underItsBottom})
        expectColorNear(settled.colorAt(point), resting.colorAt(point));
}

// Held within 40 points of an edge, a lifted row scrolls the table on the run loop's frame timer,
// the faster the closer it is (800 points a second at the edge and past it); the scrolling stops
// when it leaves the edge or is dropped.
TEST_F(TableViewTest, ALiftedRowHeldNearAnEdgeScrollsTheTableFasterCloserToIt) {
    const struct {
        double tableY;
        double pointsPerSecond;
    } cases[]{{200, 0},   {365, 100}, {380, 400}, {395, 700},
              {450, 800}, {35, -100}, {10, -600}, {-30, -800}};
    const double seconds = 0.25;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.tableY);
        // Offset 330 leaves room in both directions, since the offset can reach 660 and the
        // fastest case moves 0.25 * 800 = 200.
        table->setContentOffsetY(330);
        driver->layout();
        // Window y 300 is table y 200, content y 530, which is row 10.
        driver->press({195, 300});
        driver->advance(TableView::longPressSeconds + 0.1);
        driver->moveTo({195, 100 + testCase.tableY});
        const double start = table->contentOffsetY();
        driver->advance(seconds);
        // Scrolling advances in frame steps, so the tolerance is one frame's travel at 60 frames
        // per second; the tiny extra keeps the zero-speed case robust to rounding.
        const double oneFrame = std::abs(testCase.pointsPerSecond) / 60 + 1e-9;
        EXPECT_NEAR(table->contentOffsetY() - start, testCase.pointsPerSecond * seconds, oneFrame);

        driver->moveTo({195, 300});
        const double away = table->contentOffsetY();
        driver->advance(seconds);
        EXPECT_EQ(table->contentOffsetY(), away) << "away from the edge it stays";
        driver->moveTo({195, 100 + testCase.tableY});
        driver->release();
        const double dropped = table->contentOffsetY();
        driver->advance(seconds);
        EXPECT_EQ(table->contentOffsetY(), dropped) << "dropped, it stops";
    }
}

// Held at the top edge from the end of the list, a row travels to the top, the gap it will land in
// opening there, and lands there when let go; the same the other way.
TEST_F(TableViewTest, ARowHeldAtAnEdgeTravelsTheWholeListAndLandsWhereItShows) {
    const struct {
        double startOffset;
        double tableY;
        double endOffset;
        std::pair<int, int> move;
        int gapRow;
        double gapRowTop;
    } cases[]{{660, 5, 0, {15, 0}, 0, 150}, {0, 395, 660, {2, 19}, 19, 100 + 950 - 660 - 50}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.tableY);
        rows.moves.clear();
        table->setContentOffsetY(testCase.startOffset);
        driver->layout();
        driver->press({195, 225});
        driver->advance(TableView::longPressSeconds + 0.1);
        driver->moveTo({195, 100 + testCase.tableY});
        // Two seconds is more than enough for the 660 points at these speeds, so the offset
        // reaches the end of the range.
        driver->advance(2);
        EXPECT_EQ(table->contentOffsetY(), testCase.endOffset);
        EXPECT_EQ(frameOf(*table->cellForRow(indexPathForRow(testCase.gapRow))).minY(),
                  testCase.gapRowTop)
            << "the row there moved aside for it";
        driver->release();
        EXPECT_EQ(rows.moves, (std::vector<std::pair<int, int>>{testCase.move}));
        driver->advance(0.3);
        const Rect landed = frameOf(*table->cellForRow(indexPathForRow(testCase.move.second)));
        // The landed row lies within the table's window span, y 100 to 500.
        EXPECT_GE(landed.minY(), 100);
        EXPECT_LE(landed.maxY(), 500) << "it settles in sight";
    }
}

TEST_F(TableViewTest, WhileEditingTheReorderControlMovesARowAtOnce) {
    // Without a drop delegate, the test exercises reordering through the reorder control alone.
    table->setDropDelegate(nullptr);
    table->setEditing(true, false);
    driver->layout();
    auto cell = table->cellForRow(indexPathForRow(0));
    // The control spans the full row height at the right edge, and the content view is narrowed by
    // the control's width.
    EXPECT_EQ(cell->reorderControlFrame(), makeRect(390 - TableViewCell::reorderControlWidth, 0,
                                                    TableViewCell::reorderControlWidth, 50));
    EXPECT_EQ(cell->contentView()->frame().width(), 390 - TableViewCell::reorderControlWidth);

    driver->press(rowPoint(0, 380));
    // Pressing on the control moves the row without a long press, and the release reports the move
    // immediately.
    driver->moveTo(rowPoint(2, 380));
    driver->release();
    EXPECT_EQ(rows.moves, (std::vector<std::pair<int, int>>{{0, 2}}));

    table->setEditing(false, false);
    driver->layout();
    // Leaving editing gives the content view the full width back.
    EXPECT_EQ(table->cellForRow(indexPathForRow(0))->contentView()->frame().width(), 390);
}

} // namespace
} // namespace ui::testing
