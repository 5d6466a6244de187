#include "platform/ui/TableView.h"

#include "platform/core/Fatal.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Touch.h"
#include "platform/ui/detail/LiftedRow.h"
#include "platform/ui/detail/SwipeActionButton.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// A swipe released with at least this share of its actions' width showing stays open.
constexpr double swipeOpenShare = 0.5;
// A swipe across this share of the row performs the first action (with full swipes allowed).
constexpr double fullSwipeShare = 0.6;
// A lifted row this close to the table's top or bottom edge scrolls it, at this speed.
constexpr double dragScrollEdge = 40;
constexpr double dragScrollSpeed = 400;
constexpr double dragScrollFramesPerSecond = 60;

// Adding a view again marks the table for layout; only a view not in front yet is moved.
void bringToFront(View& parent, const std::shared_ptr<View>& child) {
    if (parent.subviews().empty() || parent.subviews().back() != child)
        parent.addSubview(child);
}

} // namespace

double TableViewDelegate::heightForRowAt(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

enum class TouchMode { undecided, ignored, panning, swiping, dragging };

struct TableView::Tracking {
    Point start;
    std::optional<IndexPath> row;
    TouchMode mode = TouchMode::undecided;
    double startOffset = 0;
    double startRevealed = 0;
};

struct TableView::Swipe {
    IndexPath row;
    std::shared_ptr<SwipeActionsConfiguration> configuration;
    std::shared_ptr<View> container = std::make_shared<View>();
    std::vector<std::shared_ptr<SwipeActionButton>> buttons;
    double revealed = 0;

    double actionsWidth() const {
        double width = 0;
        for (const auto& button : buttons)
            width += button->naturalWidth();
        return width;
    }
};

struct TableView::RowDrag {
    ~RowDrag() {
        if (edgeScroll)
            edgeScroll->invalidate();
    }
    IndexPath source;
    IndexPath destination;
    // Where the finger holds the row, from the row's top, and where the finger is in the content.
    double grabOffset = 0;
    double fingerY = 0;
    bool fromReorderControl = false;
    DragSession session;
    TableViewDropProposal proposal;
    // Where the finger is in the table, and the timer that scrolls while it rests near an edge.
    Point location;
    std::shared_ptr<core::Timer> edgeScroll;

    bool movesRow() const {
        return fromReorderControl ||
               (proposal.operation == DropOperation::move &&
                proposal.intent == TableViewDropIntent::insertAtDestinationIndexPath);
    }
};

TableView::TableView(Rect frame, TableViewStyle style) : View(frame), tableStyle(style) {
    setClipsToBounds(true);
}

TableView::~TableView() = default;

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

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                              const IndexPath&) {
    auto [cell, isNew] = reusableCells.dequeue(reuseIdentifier);
    if (isNew)
        addSubview(cell);
    return cell;
}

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

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
    separators = style;
    for (const auto& [indexPath, cell] : shownCells)
        cell->setSeparatorShown(style == TableViewSeparatorStyle::singleLine);
}

void TableView::setEditing(bool isEditing, bool) {
    editing = isEditing;
    closeSwipeActions();
    for (const auto& [indexPath, cell] : shownCells)
        cell->setEditing(editing);
}

void TableView::setContentOffsetY(double offset) {
    const double clamped = std::clamp(offset, 0.0, maximumOffset());
    if (clamped == offsetY)
        return;
    offsetY = clamped;
    setNeedsLayout();
}

Size TableView::contentSize() {
    if (needsReload)
        layoutIfNeeded();
    return {bounds().width(), contentHeight()};
}

int TableView::numberOfSections() {
    if (needsReload)
        layoutIfNeeded();
    return static_cast<int>(rowTops.size());
}

int TableView::numberOfRowsInSection(int section) {
    if (needsReload)
        layoutIfNeeded();
    if (section < 0 || section >= static_cast<int>(rowTops.size()))
        return 0;
    return static_cast<int>(rowTops[static_cast<std::size_t>(section)].size());
}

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

double TableView::rowsTop() const {
    return header ? header->frame().height() : 0;
}

double TableView::contentHeight() const {
    return rowsTop() + rowsHeight + (footer ? footer->frame().height() : 0);
}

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
    Rect rect =
        makeRect(0, rowsTop() + rowTops[section][row], bounds().width(), rowHeights[section][row]);
    if (!rowDrag || indexPath.section != rowDrag->source.section)
        return rect;
    const int from = rowDrag->source.item;
    const int to = rowDrag->movesRow() ? rowDrag->destination.item : from;
    const double liftedHeight = rowHeights[section][static_cast<std::size_t>(from)];
    if (indexPath.item == from) {
        rect.origin.y = rowDrag->fingerY - rowDrag->grabOffset;
    } else if (from < indexPath.item && indexPath.item <= to) {
        rect.origin.y -= liftedHeight;
    } else if (to <= indexPath.item && indexPath.item < from) {
        rect.origin.y += liftedHeight;
    }
    return rect;
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) {
    if (needsReload)
        layoutIfNeeded();
    const double y = point.y + offsetY - rowsTop();
    if (point.x < 0 || point.x >= bounds().width() || y < 0)
        return std::nullopt;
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

void TableView::recycleCell(const IndexPath& indexPath) {
    const auto found = shownCells.find(indexPath);
    if (found == shownCells.end())
        return;
    auto cell = found->second;
    shownCells.erase(found);
    cell->setHighlighted(false);
    detail::showLifted(*cell, 0);
    cell->setHidden(true);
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
        std::vector<IndexPath> shown;
        for (const auto& [indexPath, cell] : shownCells)
            shown.push_back(indexPath);
        for (const auto& indexPath : shown)
            recycleCell(indexPath);
        computeRowGeometry();
    }
    if (settle && (settle->isFinished() || rectForRow(settle->row()) == Rect{}))
        settle.reset();
    offsetY = std::clamp(offsetY, 0.0, maximumOffset());
    const double width = bounds().width();
    if (header)
        header->setFrame(makeRect(0, -offsetY, width, header->frame().height()));
    if (footer) {
        footer->setFrame(
            makeRect(0, rowsTop() + rowsHeight - offsetY, width, footer->frame().height()));
    }

    const Rect visible = makeRect(0, offsetY, width, bounds().height());
    std::vector<IndexPath> gone;
    for (const auto& [indexPath, cell] : shownCells) {
        const Rect placed = placedRowRect(indexPath);
        if (placed.maxY() <= visible.minY() || placed.minY() >= visible.maxY())
            gone.push_back(indexPath);
    }
    for (const auto& indexPath : gone)
        recycleCell(indexPath);

    for (const IndexPath& indexPath : allRows()) {
        const Rect placed = placedRowRect(indexPath);
        if (placed.maxY() <= visible.minY() || placed.minY() >= visible.maxY())
            continue;
        auto cell = cellForRow(indexPath);
        if (!cell && source != nullptr) {
            cell = source->cellForRowAt(*this, indexPath);
            shownCells[indexPath] = cell;
            cell->setHidden(false);
            cell->setSelected(selectedRow == indexPath);
        }
        if (!cell)
            continue;
        cell->setEditing(editing);
        cell->setSeparatorShown(separators == TableViewSeparatorStyle::singleLine);
        const double swipeShift = swipe && swipe->row == indexPath ? swipe->revealed : 0;
        const bool settling = settle && settle->row() == indexPath;
        const double top = settling ? settle->top(placed.minY()) : placed.minY();
        cell->setFrame(makeRect(-swipeShift, top - offsetY, placed.width(), placed.height()));
        const bool lifted = rowDrag && rowDrag->source == indexPath;
        detail::showLifted(*cell, lifted ? 1 : settling ? settle->lift() : 0);
    }
    // The lifted or settling row passes over the others.
    const std::array<const IndexPath*, 2> passing{rowDrag ? &rowDrag->source : nullptr,
                                                  settle ? &settle->row() : nullptr};
    for (const IndexPath* row : passing) {
        if (row == nullptr)
            continue;
        if (auto cell = cellForRow(*row))
            bringToFront(*this, cell);
    }
    placeSwipeButtons();
}

// Touches.

void TableView::touchesBegan(const Touch& touch) {
    const Point location = touch.locationIn(*this);
    const unsigned touchNumber = ++touchCount;
    tracking = std::make_unique<Tracking>();
    tracking->start = location;
    tracking->row = indexPathForRow(location);
    tracking->startOffset = offsetY;
    if (swipe) {
        if (tracking->row != swipe->row) {
            // A touch anywhere else closes the open actions and does nothing more.
            closeSwipeActions();
            tracking->mode = TouchMode::ignored;
            return;
        }
        tracking->startRevealed = swipe->revealed;
        return;
    }
    if (!tracking->row)
        return;
    auto cell = cellForRow(*tracking->row);
    if (editing && cell && cell->reorderControlFrame().contains(touch.locationIn(*cell))) {
        beginRowDrag(*tracking->row, location, false);
        return;
    }
    if (cell)
        cell->setHighlighted(true);
    if (dragEnabled && dragSource != nullptr) {
        std::weak_ptr<View> weak = weak_from_this();
        core::RunLoop::main().callAfter(longPressSeconds, [weak, touchNumber] {
            if (auto self = weak.lock())
                static_cast<TableView&>(*self).longPressElapsed(touchNumber);
        });
    }
}

void TableView::longPressElapsed(unsigned touchNumber) {
    if (!tracking || touchNumber != touchCount || tracking->mode != TouchMode::undecided ||
        !tracking->row || swipe) {
        return;
    }
    beginRowDrag(*tracking->row, tracking->start, true);
}

void TableView::touchesMoved(const Touch& touch) {
    if (!tracking)
        return;
    const Point location = touch.locationIn(*this);
    const double dx = location.x - tracking->start.x;
    const double dy = location.y - tracking->start.y;
    if (tracking->mode == TouchMode::undecided) {
        if (std::hypot(dx, dy) < touchSlop)
            return;
        if (tracking->row) {
            if (auto cell = cellForRow(*tracking->row))
                cell->setHighlighted(false);
        }
        const bool sideways = std::abs(dx) > std::abs(dy);
        if (sideways && tracking->row && (swipe || dx < 0)) {
            if (!swipe)
                beginSwipe(*tracking->row);
            tracking->mode = swipe ? TouchMode::swiping : TouchMode::ignored;
        } else {
            closeSwipeActions();
            tracking->mode = TouchMode::panning;
        }
    }
    switch (tracking->mode) {
    case TouchMode::panning:
        setContentOffsetY(tracking->startOffset - dy);
        break;
    case TouchMode::swiping:
        swipe->revealed = std::clamp(tracking->startRevealed - dx, 0.0, bounds().width());
        setNeedsLayout();
        break;
    case TouchMode::dragging:
        moveRowDrag(location);
        break;
    case TouchMode::undecided:
    case TouchMode::ignored:
        break;
    }
}

void TableView::touchesEnded(const Touch& touch) {
    if (!tracking)
        return;
    const auto ended = std::move(tracking);
    const Point location = touch.locationIn(*this);
    switch (ended->mode) {
    case TouchMode::undecided: {
        if (!ended->row)
            return;
        if (auto cell = cellForRow(*ended->row))
            cell->setHighlighted(false);
        if (swipe) {
            closeSwipeActions();
            return;
        }
        if (indexPathForRow(location) != ended->row)
            return;
        selectRow(ended->row);
        // The delegate may let go of this view while it runs.
        const auto self = shared_from_this();
        if (rowDelegate != nullptr)
            rowDelegate->didSelectRowAt(*this, *ended->row);
        return;
    }
    case TouchMode::swiping:
        settleSwipe();
        return;
    case TouchMode::dragging:
        endRowDrag(location);
        return;
    case TouchMode::panning:
    case TouchMode::ignored:
        return;
    }
}

void TableView::touchesCancelled(const Touch&) {
    if (!tracking)
        return;
    if (tracking->row) {
        if (auto cell = cellForRow(*tracking->row))
            cell->setHighlighted(false);
    }
    if (tracking->mode == TouchMode::swiping)
        settleSwipe();
    if (rowDrag) {
        rowDrag.reset();
        setNeedsLayout();
    }
    tracking.reset();
}

void TableView::scrollWheel(Point, double deltaPoints) {
    if (rowDrag)
        return;
    closeSwipeActions();
    setContentOffsetY(offsetY - deltaPoints);
}

// Swipe actions.

void TableView::beginSwipe(const IndexPath& row) {
    if (rowDelegate == nullptr)
        return;
    auto configuration = rowDelegate->trailingSwipeActionsConfigurationForRowAt(*this, row);
    if (!configuration || configuration->actions().empty())
        return;
    swipe = std::make_unique<Swipe>();
    swipe->row = row;
    swipe->configuration = std::move(configuration);
    swipe->container->setClipsToBounds(true);
    for (const auto& action : swipe->configuration->actions()) {
        auto button = std::make_shared<SwipeActionButton>(action);
        button->addTarget(this, &TableView::swipeButtonTapped, ControlEvent::touchUpInside);
        swipe->container->addSubview(button);
        swipe->buttons.push_back(std::move(button));
    }
    addSubview(swipe->container);
}

void TableView::settleSwipe() {
    if (!swipe)
        return;
    const double actionsWidth = swipe->actionsWidth();
    if (swipe->configuration->performsFirstActionWithFullSwipe() &&
        swipe->revealed >= bounds().width() * fullSwipeShare) {
        performSwipeAction(0);
    } else if (swipe->revealed >= actionsWidth * swipeOpenShare) {
        swipe->revealed = actionsWidth;
        setNeedsLayout();
    } else {
        closeSwipeActions();
    }
}

void TableView::swipeButtonTapped(Control* sender) {
    if (!swipe)
        return;
    for (std::size_t index = 0; index < swipe->buttons.size(); ++index) {
        if (swipe->buttons[index].get() == sender) {
            performSwipeAction(index);
            return;
        }
    }
}

void TableView::performSwipeAction(std::size_t index) {
    if (!swipe || index >= swipe->buttons.size())
        return;
    // The handler may reload the table (which closes the actions) or let go of it.
    const auto self = shared_from_this();
    const auto button = swipe->buttons[index];
    const auto action = swipe->configuration->actions()[index];
    std::weak_ptr<View> weak = weak_from_this();
    action->perform(*button, [weak](bool) {
        if (auto table = weak.lock())
            static_cast<TableView&>(*table).closeSwipeActions();
    });
}

void TableView::closeSwipeActions() {
    if (!swipe)
        return;
    swipe->container->removeFromSuperview();
    swipe.reset();
    setNeedsLayout();
}

void TableView::placeSwipeButtons() {
    if (!swipe)
        return;
    if (!cellForRow(swipe->row)) {
        closeSwipeActions();
        return;
    }
    const Rect row = placedRowRect(swipe->row);
    swipe->container->setFrame(makeRect(bounds().width() - swipe->revealed, row.minY() - offsetY,
                                        swipe->revealed, row.height()));
    // The revealed width is shared in proportion to each action's own width; the first action
    // sits at the trailing edge.
    const double natural = swipe->actionsWidth();
    double right = swipe->revealed;
    for (const auto& button : swipe->buttons) {
        const double width = natural > 0 ? swipe->revealed * button->naturalWidth() / natural : 0;
        button->setFrame(makeRect(right - width, 0, width, row.height()));
        right -= width;
    }
    bringToFront(*this, swipe->container);
}

std::optional<IndexPath> TableView::swipedRow() const {
    return swipe ? std::optional<IndexPath>(swipe->row) : std::nullopt;
}

double TableView::swipeRevealedWidth() const {
    return swipe ? swipe->revealed : 0;
}

std::shared_ptr<View> TableView::swipeActionButton(std::size_t index) const {
    if (!swipe || index >= swipe->buttons.size())
        return nullptr;
    return swipe->buttons[index];
}

// Moving rows.

void TableView::beginRowDrag(const IndexPath& row, Point location, bool needsDragDelegate) {
    auto drag = std::make_unique<RowDrag>();
    if (needsDragDelegate) {
        drag->session.items = dragSource->itemsForBeginningDragSession(*this, drag->session, row);
        if (drag->session.items.empty())
            return;
    }
    if (auto cell = cellForRow(row))
        cell->setHighlighted(false);
    closeSwipeActions();
    drag->source = row;
    drag->destination = row;
    drag->fromReorderControl = !needsDragDelegate;
    drag->fingerY = location.y + offsetY;
    drag->grabOffset = drag->fingerY - rectForRow(row).minY();
    rowDrag = std::move(drag);
    tracking->mode = TouchMode::dragging;
    moveRowDrag(location);
}

void TableView::moveRowDrag(Point location) {
    RowDrag& drag = *rowDrag;
    drag.location = location;
    drag.fingerY = location.y + offsetY;
    scrollNearEdges();
    // The destination is the row of the source's section whose own place holds the finger.
    const auto section = static_cast<std::size_t>(drag.source.section);
    const double y = drag.fingerY - rowsTop();
    const auto& tops = rowTops[section];
    int destination = 0;
    for (std::size_t row = 0; row < tops.size(); ++row) {
        if (y >= tops[row])
            destination = static_cast<int>(row);
    }
    drag.destination = ui::indexPathForRow(destination, drag.source.section);
    if (!drag.fromReorderControl) {
        if (dropTarget != nullptr) {
            DropSession drop(&drag.session);
            drag.proposal = dropTarget->dropSessionDidUpdate(*this, drop, drag.destination);
        } else {
            drag.proposal = {};
        }
    }
    setNeedsLayout();
}

// A lifted row held near the top or bottom edge scrolls the table, so it can travel the whole list.
void TableView::scrollNearEdges() {
    RowDrag& drag = *rowDrag;
    const double y = drag.location.y;
    const double direction = y < dragScrollEdge                       ? -1
                             : y > bounds().height() - dragScrollEdge ? 1
                                                                      : 0;
    const bool canScroll =
        (direction < 0 && offsetY > 0) || (direction > 0 && offsetY < maximumOffset());
    if (!canScroll) {
        if (drag.edgeScroll)
            drag.edgeScroll->invalidate();
        drag.edgeScroll.reset();
        return;
    }
    if (drag.edgeScroll)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    drag.edgeScroll =
        core::Timer::scheduledRepeating(1 / dragScrollFramesPerSecond, [weak, direction] {
            auto self = weak.lock();
            if (!self)
                return;
            auto& table = static_cast<TableView&>(*self);
            if (!table.rowDrag)
                return;
            table.setContentOffsetY(table.offsetY +
                                    direction * dragScrollSpeed / dragScrollFramesPerSecond);
            table.moveRowDrag(table.rowDrag->location);
        });
}

void TableView::endRowDrag(Point location) {
    moveRowDrag(location);
    const auto drag = std::move(rowDrag);
    rowDrag.reset();
    // Keeps this view alive while the data source or delegate runs.
    const auto self = shared_from_this();
    // The row glides from where it was let go to the place it lands in.
    const double droppedTop = drag->fingerY - drag->grabOffset;
    IndexPath landing = drag->source;
    if (drag->movesRow()) {
        landing = drag->destination;
        if (drag->destination != drag->source && source != nullptr)
            source->moveRowAt(*this, drag->source, drag->destination);
    } else if (dropTarget != nullptr && (drag->proposal.operation == DropOperation::move ||
                                         drag->proposal.operation == DropOperation::copy)) {
        DropSession drop(&drag->session);
        dropTarget->performDropWith(*this, drop, drag->destination);
    }
    reloadData();
    settle = std::make_unique<detail::RowSettle>(landing, droppedTop, *this);
}

} // namespace ui
