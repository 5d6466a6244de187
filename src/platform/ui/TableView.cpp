// A table view's rows: their geometry, the cells shown for them and reused, and selection.
// Touches and swipe actions are in TableViewTouches.cpp, moving rows in TableViewRowDrag.cpp.

#include "platform/ui/TableView.h"

#include "platform/ui/detail/LiftedRow.h"
#include "platform/ui/detail/TableViewState.h"

#include <algorithm>
#include <array>

namespace ui {

// The delegate's default reads the table's rowHeight, so a delegate that does not override this
// gives the same heights as having no delegate.
double TableViewDelegate::heightForRowAt(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

// Clipping keeps cells that are scrolled partly past the top or bottom edge from drawing outside
// the table.
TableView::TableView(Rect frame, TableViewStyle style) : View(frame), tableStyle(style) {
    setClipsToBounds(true);
}

TableView::~TableView() = default;

// Nothing is asked of the new data source here: reloadData only marks the rows stale, and the next
// layout pass reads them.
void TableView::setDataSource(TableViewDataSource* dataSource) {
    source = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    rowDelegate = delegate;
    reloadData();
}

void TableView::registerCell(const std::string& reuseIdentifier,
                             std::function<std::shared_ptr<TableViewCell>()> make) {
    reusableCells.registerFactory(reuseIdentifier, std::move(make));
}

// The index path is not used, and a cell is chosen by identifier alone. Only a newly made cell is
// added as a subview. A reused one stayed a subview while it waited, hidden by recycleCell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                              const IndexPath&) {
    auto [cell, isNew] = reusableCells.dequeue(reuseIdentifier);
    if (isNew)
        addSubview(cell);
    return cell;
}

// Only flags are set here, and layoutSubviews recycles the shown cells and recomputes geometry.
// The selection is cleared at once because an index path read before the reload names a row of the
// old data.
void TableView::reloadData() {
    needsReload = true;
    selectedRow.reset();
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    defaultRowHeight = height;
    reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (header)
        header->removeFromSuperview();
    header = std::move(view);
    if (header)
        addSubview(header);
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (footer)
        footer->removeFromSuperview();
    footer = std::move(view);
    if (footer)
        addSubview(footer);
    setNeedsLayout();
}

// Cells shown now change at once; cells made later get the style in layoutSubviews.
void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
    separators = style;
    for (const auto& [indexPath, cell] : shownCells)
        cell->setSeparatorShown(style == TableViewSeparatorStyle::singleLine);
}

// The animated flag is ignored. An open swipe is closed first, and rows without a cell pick up
// editing in layoutSubviews.
void TableView::setEditing(bool isEditing, bool) {
    editing = isEditing;
    closeSwipeActions();
    for (const auto& [indexPath, cell] : shownCells)
        cell->setEditing(editing);
}

// The offset is kept in [0, maximumOffset]. For example, content 500 high in a table 300 high
// allows 0 to 200, so 250 becomes 200. An unchanged offset asks for no layout.
void TableView::setContentOffsetY(double offset) {
    const double clamped = std::clamp(offset, 0.0, maximumOffset());
    if (clamped == offsetY)
        return;
    offsetY = clamped;
    setNeedsLayout();
}

// While a reload is pending, a layout pass runs first so the size reflects the current data.
Size TableView::contentSize() {
    if (needsReload)
        layoutIfNeeded();
    return {bounds().width(), contentHeight()};
}

// A section with no rows still counts, since it has its own empty vector.
int TableView::numberOfSections() {
    if (needsReload)
        layoutIfNeeded();
    return static_cast<int>(rowTops.size());
}

// A section outside the geometry gives 0 rather than failing.
int TableView::numberOfRowsInSection(int section) {
    if (needsReload)
        layoutIfNeeded();
    if (section < 0 || section >= static_cast<int>(rowTops.size()))
        return 0;
    return static_cast<int>(rowTops[static_cast<std::size_t>(section)].size());
}

// Rows stack from the top across all sections with no gap between sections. Counts below zero read
// as 0 and heights below zero as 0. For example, two sections of two 44-high rows give tops {0,
// 44} and {88, 132}, and rowsHeight 176.
void TableView::computeRowGeometry() {
    rowTops.clear();
    rowHeights.clear();
    double top = 0;
    const int sections = source == nullptr ? 0 : std::max(0, source->numberOfSections(*this));
    for (int section = 0; section < sections; ++section) {
        std::vector<double> tops;
        std::vector<double> heights;
        const int rows = std::max(0, source->numberOfRowsInSection(*this, section));
        for (int row = 0; row < rows; ++row) {
            const IndexPath indexPath = ui::indexPathForRow(row, section);
            const double height = rowDelegate != nullptr
                                      ? rowDelegate->heightForRowAt(*this, indexPath)
                                      : defaultRowHeight;
            tops.push_back(top);
            heights.push_back(std::max(0.0, height));
            top += heights.back();
        }
        rowTops.push_back(std::move(tops));
        rowHeights.push_back(std::move(heights));
    }
    rowsHeight = top;
}

// Rows start below the header, at its frame's height.
double TableView::rowsTop() const {
    return header ? header->frame().height() : 0;
}

// For example, a header 60 high, rows 176 high and a footer 40 high give 276.
double TableView::contentHeight() const {
    return rowsTop() + rowsHeight + (footer ? footer->frame().height() : 0);
}

// This is never negative: content shorter than the table gives 0.
double TableView::maximumOffset() const {
    return std::max(0.0, contentHeight() - bounds().height());
}

std::vector<IndexPath> TableView::allRows() const {
    std::vector<IndexPath> rows;
    for (std::size_t section = 0; section < rowTops.size(); ++section) {
        for (std::size_t row = 0; row < rowTops[section].size(); ++row) {
            rows.push_back(ui::indexPathForRow(static_cast<int>(row), static_cast<int>(section)));
        }
    }
    return rows;
}

Rect TableView::rectForRow(const IndexPath& indexPath) {
    if (needsReload)
        layoutIfNeeded();
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.item);
    if (indexPath.section < 0 || section >= rowTops.size() || indexPath.item < 0 ||
        row >= rowTops[section].size()) {
        // The empty rect marks a row that does not exist; layoutSubviews relies on it to drop a
        // settle whose row is gone.
        return {};
    }
    return makeRect(0, rowsTop() + rowTops[section][row], bounds().width(),
                    rowHeights[section][row]);
}

// Where a row shows in the content: its own place, or, while a row is dragged, the lifted row
// under the finger and the rows between its old and new place shifted to leave a gap.
Rect TableView::placedRowRect(const IndexPath& indexPath) const {
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.item);
    // Indexes are not checked, so the row must exist in the current geometry.
    Rect rect =
        makeRect(0, rowsTop() + rowTops[section][row], bounds().width(), rowHeights[section][row]);
    // With no drag, or for rows outside the dragged row's section, each row keeps its own place.
    if (!rowDrag || indexPath.section != rowDrag->source.section)
        return rect;
    const int from = rowDrag->source.item;
    // When the drag would not move the row, to equals from and no other row shifts.
    const int to = rowDrag->movesRow() ? rowDrag->destination.item : from;
    const double liftedHeight = rowHeights[section][static_cast<std::size_t>(from)];
    if (indexPath.item == from) {
        // The lifted row is placed by the finger less the grab offset, so the point that was
        // grabbed stays under the finger.
        rect.origin.y = rowDrag->fingerY - rowDrag->grabOffset;
    } else if (from < indexPath.item && indexPath.item <= to) {
        // When dragging down, for example row 1 (44 high) to row 3, rows 2 and 3 move up 44 into
        // the place row 1 left.
        rect.origin.y -= liftedHeight;
    } else if (to <= indexPath.item && indexPath.item < from) {
        // When dragging up, for example row 3 to row 1, rows 1 and 2 move down by the lifted row's
        // height.
        rect.origin.y += liftedHeight;
    }
    return rect;
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) {
    if (needsReload)
        layoutIfNeeded();
    // The point is turned into content y by adding the scroll offset and removing the header. For
    // example, offset 100, header 60 and point y 20 give y 60, which is row 1 for 44-high rows.
    const double y = point.y + offsetY - rowsTop();
    if (point.x < 0 || point.x >= bounds().width() || y < 0)
        return std::nullopt;
    // The rows are scanned in order. Points on the footer or past the last row find nothing.
    for (std::size_t section = 0; section < rowTops.size(); ++section) {
        const auto& tops = rowTops[section];
        for (std::size_t row = 0; row < tops.size(); ++row) {
            if (y >= tops[row] && y < tops[row] + rowHeights[section][row]) {
                return ui::indexPathForRow(static_cast<int>(row), static_cast<int>(section));
            }
        }
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) const {
    const auto found = shownCells.find(indexPath);
    return found == shownCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [indexPath, cell] : shownCells)
        cells.push_back(cell);
    return cells;
}

void TableView::selectRow(const std::optional<IndexPath>& indexPath) {
    // The old cell is unmarked first. A row off screen has no cell, and its look is set when a
    // cell is made for it in layoutSubviews.
    if (selectedRow) {
        if (auto cell = cellForRow(*selectedRow))
            cell->setSelected(false);
    }
    selectedRow = indexPath;
    if (selectedRow) {
        if (auto cell = cellForRow(*selectedRow))
            cell->setSelected(true);
    }
}

void TableView::deselectRow(const IndexPath& indexPath) {
    if (selectedRow == indexPath)
        selectRow(std::nullopt);
}

// The cell is reset before it is queued: highlight off, lift cleared, hidden. It stays a subview
// for dequeueReusableCell to hand out again.
void TableView::recycleCell(const IndexPath& indexPath) {
    const auto found = shownCells.find(indexPath);
    if (found == shownCells.end())
        return;
    auto cell = found->second;
    shownCells.erase(found);
    cell->setHighlighted(false);
    detail::showLifted(*cell, 0);
    cell->setHidden(true);
    // The identifier is copied before the cell is moved into the queue.
    const std::string identifier = cell->reuseIdentifier();
    reusableCells.enqueue(identifier, std::move(cell));
}

void TableView::layoutSubviews() {
    if (needsReload) {
        needsReload = false;
        // The rows are read afresh: whatever was shown, swiped or lifted belongs to the old data.
        if (swipe) {
            swipe->container->removeFromSuperview();
            swipe.reset();
        }
        rowDrag.reset();
        // The index paths are copied first, because recycleCell erases from shownCells while it is
        // being walked.
        std::vector<IndexPath> shown;
        for (const auto& [indexPath, cell] : shownCells)
            shown.push_back(indexPath);
        for (const auto& indexPath : shown)
            recycleCell(indexPath);
        computeRowGeometry();
    }
    // A settle is dropped once it has finished, or when rectForRow says its row no longer exists
    // after a reload.
    if (settle && (settle->isFinished() || rectForRow(settle->row()) == Rect{}))
        settle.reset();
    // The offset is clamped again because the rows or the header and footer heights may have
    // changed since it was set.
    offsetY = std::clamp(offsetY, 0.0, maximumOffset());
    const double width = bounds().width();
    // The header scrolls with the content, and the footer sits right after the last row.
    if (header)
        header->setFrame(makeRect(0, -offsetY, width, header->frame().height()));
    if (footer) {
        footer->setFrame(
            makeRect(0, rowsTop() + rowsHeight - offsetY, width, footer->frame().height()));
    }

    // This is the visible band in content coordinates.
    const Rect visible = makeRect(0, offsetY, width, bounds().height());
    std::vector<IndexPath> gone;
    // The first pass recycles cells whose placed rect lies wholly outside the band; a rect that
    // only touches an edge counts as outside.
    for (const auto& [indexPath, cell] : shownCells) {
        const Rect placed = placedRowRect(indexPath);
        if (placed.maxY() <= visible.minY() || placed.minY() >= visible.maxY())
            gone.push_back(indexPath);
    }
    for (const auto& indexPath : gone)
        recycleCell(indexPath);

    // The second pass walks every row and makes cells for visible rows that have none. Without a
    // data source, no cell is made.
    for (const IndexPath& indexPath : allRows()) {
        const Rect placed = placedRowRect(indexPath);
        if (placed.maxY() <= visible.minY() || placed.minY() >= visible.maxY())
            continue;
        auto cell = cellForRow(indexPath);
        if (!cell && source != nullptr) {
            cell = source->cellForRowAt(*this, indexPath);
            shownCells[indexPath] = cell;
            // A cell from the queue was hidden by recycleCell. Its selection is restored from
            // selectedRow.
            cell->setHidden(false);
            cell->setSelected(selectedRow == indexPath);
        }
        if (!cell)
            continue;
        cell->setEditing(editing);
        cell->setSeparatorShown(separators == TableViewSeparatorStyle::singleLine);
        // The swiped row is moved left by the width revealed.
        const double swipeShift = swipe && swipe->row == indexPath ? swipe->revealed : 0;
        const bool settling = settle && settle->row() == indexPath;
        // A settling row takes the top its settle gives toward its placed top.
        const double top = settling ? settle->top(placed.minY()) : placed.minY();
        // Content y becomes table y by subtracting the offset. For example, a top of 132 at offset
        // 100 gives 32.
        cell->setFrame(makeRect(-swipeShift, top - offsetY, placed.width(), placed.height()));
        const bool lifted = rowDrag && rowDrag->source == indexPath;
        // The lift is 1 for the dragged row, the settle's value while gliding, and 0 otherwise.
        detail::showLifted(*cell, lifted ? 1 : settling ? settle->lift() : 0);
    }
    // The lifted or settling row passes over the others.
    const std::array<const IndexPath*, 2> passing{rowDrag ? &rowDrag->source : nullptr,
                                                  settle ? &settle->row() : nullptr};
    // These rows are raised after every cell is placed, so they draw over rows placed later in the
    // loop.
    for (const IndexPath* row : passing) {
        if (row == nullptr)
            continue;
        if (auto cell = cellForRow(*row))
            detail::bringToFront(*this, cell);
    }
    // The swipe buttons are placed last, after the cell frames are set.
    placeSwipeButtons();
}

} // namespace ui
