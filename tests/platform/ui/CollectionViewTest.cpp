/*
 * Tests CollectionView with a flow layout. Tiles serves as both data source and sizing delegate;
 * it gives an item count and a square side, counts the cells it is asked for and records selected
 * items. TileCell counts creations in a static shared by all tests, so tests compare counts before
 * and after. The fixture pins a 520-point-high grid 100 points below the root's top, with a
 * ten-point inset on three sides. Frames and cells are read only after driver->layout(), since the
 * layout pass computes them.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/Constraint.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UiFixture.h"

#include <vector>

namespace ui::testing {
namespace {

// made is static and never reset, so it counts cells made across all tests.
class TileCell : public CollectionViewCell {
public:
    explicit TileCell(Rect frame) : CollectionViewCell(frame) {
        contentView()->addSubview(picture);
        ++made;
    }
    // Called when a cell is taken back for another use; the reload test expects this count to be
    // 1.
    void prepareForReuse() override { ++reused; }
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>();
    int reused = 0;
    static inline int made = 0;
};

// A grid of `items` square tiles of `side` points, as the data source and sizing delegate.
class Tiles : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view,
                                                      const IndexPath& indexPath) override {
        ++cellsAsked;
        // "Tile" is the identifier SetUp registers for TileCell.
        auto cell = view.dequeueReusableCell<TileCell>("Tile", indexPath);
        cell->picture->setImage(Image::named("A_Off"));
        cell->picture->setHighlightedImage(Image::named("A_On"));
        return cell;
    }
    // Every item is a square of side points, 116 unless a test changes it.
    Size sizeForItemAt(CollectionView&, CollectionViewFlowLayout&, const IndexPath&) override {
        return {side, side};
    }
    void didSelectItemAt(CollectionView&, const IndexPath& indexPath) override {
        selected.push_back(indexPath.item);
    }
    int items = 12;
    double side = 116;
    int cellsAsked = 0;
    std::vector<int> selected;
};

class CollectionViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        // There is no inset on top and 10 on the other sides. Rows start at 0 and the first column
        // at 10, and the content height is 378 + 116 + 10 = 504.
        layout->setSectionInset({0, 10, 10, 10});
        grid = std::make_shared<CollectionView>(Rect{}, layout);
        grid->registerClass<TileCell>("Tile");
        grid->setDataSource(&tiles);
        grid->setDelegate(&tiles);
        grid->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(grid);
        Constraint::activate({grid->leftAnchor().constraintEqualTo(root->leftAnchor()),
                              grid->rightAnchor().constraintEqualTo(root->rightAnchor()),
                              grid->topAnchor().constraintEqualTo(root->topAnchor(), 100),
                              grid->heightAnchor().constraintEqualToConstant(520)});
    }

    // Runs a layout pass first, because the layout's item frames are computed there.
    std::vector<Rect> itemFrames() {
        driver->layout();
        std::vector<Rect> frames;
        for (const auto& [indexPath, frame] : grid->collectionViewLayout().itemFrames()) {
            frames.push_back(frame);
        }
        return frames;
    }

    std::shared_ptr<TileCell> cell(int item) {
        driver->layout();
        return std::dynamic_pointer_cast<TileCell>(grid->cellForItem({0, item}));
    }

    Tiles tiles;
    std::shared_ptr<CollectionView> grid;
};

TEST_F(CollectionViewTest, FlowLayoutFillsRowsLeftToRightThenTopToBottom) {
    const std::vector<Rect> frames = itemFrames();
    ASSERT_EQ(frames.size(), 12u);
    // Three 116-point tiles fit in 370 points: the 22 left over go evenly between them.
    const std::vector<double> columns{10, 137, 264};
    // Each row starts 126 points below the last, that is 116 plus 10 between rows.
    const std::vector<double> rows{0, 126, 252, 378};
    for (std::size_t index = 0; index < frames.size(); ++index) {
        EXPECT_EQ(frames[index], makeRect(columns[index % 3], rows[index / 3], 116, 116)) << index;
    }
    // The content is 390 wide, and 504 high: the last row's top of 378, plus 116, plus the bottom
    // inset of 10.
    EXPECT_EQ(grid->contentSize(), (Size{390, 504}));
    EXPECT_EQ(cell(11)->frame(), frames[11]);
}

TEST_F(CollectionViewTest, ShortRowsSpreadOrCentreTheirItems) {
    // Five items leave two on the second row, which spread to the left and right edges instead of
    // the middle column.
    tiles.items = 5;
    grid->reloadData();
    std::vector<Rect> frames = itemFrames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[3], makeRect(10, 126, 116, 116));
    EXPECT_EQ(frames[4], makeRect(264, 126, 116, 116)) << "two items reach both edges";

    tiles.items = 1;
    grid->reloadData();
    frames = itemFrames();
    ASSERT_EQ(frames.size(), 1u);
    // A lone item is centred: 10 + (370 - 116) / 2 = 137.
    EXPECT_EQ(frames[0], makeRect(137, 0, 116, 116)) << "one item is centred";
}

TEST_F(CollectionViewTest, ReloadAsksAgainAtTheNextLayoutAndReusesTheCells) {
    // All four rows fit in the 520-point height, so the first layout asks for all 12 cells.
    driver->layout();
    EXPECT_EQ(tiles.cellsAsked, 12);
    const auto first = cell(4);
    const int madeBefore = TileCell::made;

    // reloadData only marks the data stale; the data source is asked again at the next layout.
    grid->reloadData();
    EXPECT_EQ(tiles.cellsAsked, 12) << "nothing is asked before the layout pass";
    driver->layout();
    EXPECT_EQ(tiles.cellsAsked, 24);
    EXPECT_EQ(TileCell::made, madeBefore) << "no new cells";
    EXPECT_EQ(cell(4), first) << "an item gets back the cell that showed it";
    // The one reload passed this cell through prepareForReuse once.
    EXPECT_EQ(first->reused, 1);
}

TEST_F(CollectionViewTest, AHeldItemIsHighlightedAndSelectedWhenReleasedOnIt) {
    const auto held = cell(7);
    // A press highlights the cell and shows the highlighted image, but selection waits for the
    // release.
    driver->press(driver->centerInWindow(*held));
    EXPECT_TRUE(held->isHighlighted());
    EXPECT_EQ(held->picture->shownImage(), Image::named("A_On"));
    EXPECT_TRUE(tiles.selected.empty());

    driver->release();
    EXPECT_FALSE(held->isHighlighted());
    EXPECT_EQ(held->picture->shownImage(), Image::named("A_Off"));
    EXPECT_EQ(tiles.selected, std::vector<int>{7});
}

TEST_F(CollectionViewTest, ReleasingOffTheItemSelectsNothing) {
    const auto held = cell(0);
    driver->press(driver->centerInWindow(*held));
    // Moving off the held cell removes its highlight, so the later release selects nothing.
    driver->moveTo(driver->centerInWindow(*cell(1)));
    EXPECT_FALSE(held->isHighlighted());
    driver->release();
    EXPECT_TRUE(tiles.selected.empty());

    // y = 221 is 121 points into the grid. That lies between row 0, which ends at 116, and row 1,
    // which starts at 126.
    driver->tap(Point{200, 100 + 121}); // in the spacing between rows
    EXPECT_TRUE(tiles.selected.empty());
}

TEST_F(CollectionViewTest, DequeueingAnUnregisteredIdentifierEndsTheProgram) {
    // Only the identifier "Tile" is registered, so asking for another ends the program.
    EXPECT_DEATH(grid->dequeueReusableCell("Nope", {0, 0}), "no cell class is registered");
}

} // namespace
} // namespace ui::testing
