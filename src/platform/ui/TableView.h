#pragma once

#include "platform/ui/DragDrop.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/SwipeActions.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/WheelReceiver.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Control;
class TableView;

namespace detail {
class RowSettle;
}

// A table's rows are index paths whose `item` is the row within its section.
inline IndexPath indexPathForRow(int row, int section = 0) {
    return {section, row};
}

// Where a table view's rows come from.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // A configured cell, dequeued from the table view.
    virtual std::shared_ptr<TableViewCell> cellForRowAt(TableView& tableView,
                                                        const IndexPath& indexPath) = 0;
    // The user moved a row from `source` to `destination` (its index once moved); the data
    // source moves its entry. The table then reads its rows again.
    virtual void moveRowAt(TableView& /*tableView*/, const IndexPath& /*source*/,
                           const IndexPath& /*destination*/) {}
};

// What a table view asks and reports.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The default is the table's rowHeight.
    virtual double heightForRowAt(TableView& tableView, const IndexPath& indexPath);
    // A tap on the row; the row is selected by then.
    virtual void didSelectRowAt(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    // The actions revealed by swiping the row to the left; none when null.
    virtual std::shared_ptr<SwipeActionsConfiguration>
    trailingSwipeActionsConfigurationForRowAt(TableView& /*tableView*/,
                                              const IndexPath& /*indexPath*/) {
        return nullptr;
    }
};

// Lifts rows for dragging: a row held still for half a second starts a drag with the items
// given here (none: no drag).
class TableViewDragDelegate {
public:
    virtual ~TableViewDragDelegate() = default;
    virtual std::vector<DragItem> itemsForBeginningDragSession(TableView& tableView,
                                                               DragSession& session,
                                                               const IndexPath& indexPath) = 0;
};

enum class TableViewDropIntent {
    unspecified = 0,
    insertAtDestinationIndexPath = 1,
    insertIntoDestinationIndexPath = 2,
    automatic = 3
};

struct TableViewDropProposal {
    DropOperation operation = DropOperation::cancel;
    TableViewDropIntent intent = TableViewDropIntent::unspecified;
};

// What a drop would do, and the drop. A drag of one of the table's own rows that the proposal
// lets move and insert at the destination opens a gap there and, when dropped, reaches the data
// source as moveRowAt; other drops are given to performDropWith.
class TableViewDropDelegate {
public:
    virtual ~TableViewDropDelegate() = default;
    virtual TableViewDropProposal
    dropSessionDidUpdate(TableView& tableView, DropSession& session,
                         const std::optional<IndexPath>& destinationIndexPath) = 0;
    virtual void performDropWith(TableView& tableView, DropSession& session,
                                 const std::optional<IndexPath>& destinationIndexPath) = 0;
};

enum class TableViewStyle { plain };
enum class TableViewSeparatorStyle { none, singleLine };

// A vertical list of rows in sections, with an optional header view above and footer view below
// them, scrolled by dragging or the mouse wheel.
//
// Rows: the data source gives their number and cells, the delegate their heights. Everything is
// read lazily: reloadData() asks again for every row in the next layout pass (and clears the
// selection); until then the rows shown stay as they are. Only rows on screen have cells, made or
// reused through dequeueReusableCell.
//
// Touches: a tap on a row selects it (the previous selection goes) and reports it to the
// delegate; the row stays selected. Dragging up or down scrolls. Dragging a row to the left
// reveals its trailing swipe actions: released past half their width they stay open until an
// action or anything else is tapped; swiped most of the way across, the first one is performed.
// A row held still for half a second is lifted when the drag delegate gives items for it: drawn
// in front, slightly larger, over a soft shadow. It follows the finger (scrolling the table while
// it is held near the top or bottom edge, faster the closer) and is dropped where the drop
// delegate's proposal allows, gliding into its place. While editing, a row's reorder control moves
// it at once.
//
// The data source and delegates are not owned and must outlive their use by the view.
// Main thread only.
class TableView : public View, public WheelReceiver {
public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::plain);
    ~TableView() override;

    TableViewStyle style() const { return tableStyle; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const { return source; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return rowDelegate; }
    void setDragDelegate(TableViewDragDelegate* delegate) { dragSource = delegate; }
    TableViewDragDelegate* dragDelegate() const { return dragSource; }
    void setDropDelegate(TableViewDropDelegate* delegate) { dropTarget = delegate; }
    TableViewDropDelegate* dropDelegate() const { return dropTarget; }

    // Cells of `Cell` (made with Cell(TableViewCellStyle, reuseIdentifier)) for the identifier.
    template <class Cell> void registerClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [reuseIdentifier] {
            return std::make_shared<Cell>(TableViewCellStyle::standard, reuseIdentifier);
        });
    }
    void registerCell(const std::string& reuseIdentifier,
                      std::function<std::shared_ptr<TableViewCell>()> make);
    // A cell for the row: a spare one of the identifier, or a new one. An identifier that was
    // never registered ends the program.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                       const IndexPath& indexPath);
    // The same, as the registered class; a different class ends the program.
    template <class Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier,
                                              const IndexPath& indexPath) {
        return ReuseQueue<TableViewCell>::as<Cell>(dequeueReusableCell(reuseIdentifier, indexPath),
                                                   reuseIdentifier);
    }

    void reloadData();

    // The row height when the delegate gives none; 44.
    double rowHeight() const { return defaultRowHeight; }
    void setRowHeight(double height);

    // Views above the first row and below the last, as wide as the table and as high as their
    // frames.
    const std::shared_ptr<View>& tableHeaderView() const { return header; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return footer; }
    void setTableFooterView(std::shared_ptr<View> view);

    TableViewSeparatorStyle separatorStyle() const { return separators; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    // Kept for the look of scrolling; the desktop shows no indicator either way.
    bool showsVerticalScrollIndicator() const { return scrollIndicatorShown; }
    void setShowsVerticalScrollIndicator(bool shows) { scrollIndicatorShown = shows; }
    // Whether rows can be lifted and dragged (with a drag delegate); on by default.
    bool dragInteractionEnabled() const { return dragEnabled; }
    void setDragInteractionEnabled(bool enabled) { dragEnabled = enabled; }

    bool isEditing() const { return editing; }
    void setEditing(bool editing, bool animated);

    // Scrolling: the offset of the content's top above the table's top, from 0 to the content's
    // height less the table's (0 when it fits).
    double contentOffsetY() const { return offsetY; }
    void setContentOffsetY(double offset);
    // Lays the rows out now if needed (their number and heights).
    Size contentSize();

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // The row's rectangle in the content (before scrolling).
    Rect rectForRow(const IndexPath& indexPath);
    // The row under a point of the table's bounds, if any.
    std::optional<IndexPath> indexPathForRow(Point point);
    // The cell shown for the row, if it is on screen.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return selectedRow; }
    void selectRow(const std::optional<IndexPath>& indexPath);
    void deselectRow(const IndexPath& indexPath);

    // The row whose swipe actions show, and how far they are revealed.
    std::optional<IndexPath> swipedRow() const;
    double swipeRevealedWidth() const;
    // The button of an action of the swiped row, in the order of the configuration.
    std::shared_ptr<View> swipeActionButton(std::size_t index) const;
    void closeSwipeActions();

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void scrollWheel(Point locationInWindow, double deltaPoints) override;

    static constexpr double longPressSeconds = 0.5;
    // How far a touch moves before it scrolls, swipes or stops being a tap.
    static constexpr double touchSlop = 10;

private:
    struct Swipe;
    struct RowDrag;
    struct Tracking;

    void computeRowGeometry();
    double rowsTop() const;
    double contentHeight() const;
    double maximumOffset() const;
    Rect placedRowRect(const IndexPath& indexPath) const;
    std::vector<IndexPath> allRows() const;
    void recycleCell(const IndexPath& indexPath);

    void beginSwipe(const IndexPath& row);
    void settleSwipe();
    void performSwipeAction(std::size_t index);
    void placeSwipeButtons();
    void beginRowDrag(const IndexPath& row, Point location, bool needsDragDelegate);
    void moveRowDrag(Point location);
    void endRowDrag(Point location);
    void scrollNearEdges();
    // Points a second the lifted row's place scrolls the table now (toward the top negative).
    double edgeScrollSpeed() const;
    void longPressElapsed(unsigned touchNumber);
    void swipeButtonTapped(Control* sender);

    TableViewStyle tableStyle;
    TableViewDataSource* source = nullptr;
    TableViewDelegate* rowDelegate = nullptr;
    TableViewDragDelegate* dragSource = nullptr;
    TableViewDropDelegate* dropTarget = nullptr;
    ReuseQueue<TableViewCell> reusableCells;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> shownCells;
    std::shared_ptr<View> header;
    std::shared_ptr<View> footer;

    // Row geometry: per section, the tops of its rows in the content and the heights.
    std::vector<std::vector<double>> rowTops;
    std::vector<std::vector<double>> rowHeights;
    double rowsHeight = 0;
    bool needsReload = true;

    double defaultRowHeight = 44;
    double offsetY = 0;
    TableViewSeparatorStyle separators = TableViewSeparatorStyle::singleLine;
    bool scrollIndicatorShown = true;
    bool dragEnabled = true;
    bool editing = false;
    std::optional<IndexPath> selectedRow;

    std::unique_ptr<Tracking> tracking;
    std::unique_ptr<Swipe> swipe;
    std::unique_ptr<RowDrag> rowDrag;
    std::unique_ptr<detail::RowSettle> settle;
    unsigned touchCount = 0;
};

} // namespace ui
