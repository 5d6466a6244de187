// Moving a table's rows: a lifted row follows the finger, scrolls the table near its edges and
// is dropped where the drop delegate allows, then settles into its place (LiftedRow).

#include "platform/ui/TableView.h"
#include "platform/ui/detail/LiftedRow.h"
#include "platform/ui/detail/TableViewState.h"

#include <algorithm>

namespace ui {
namespace {

// A lifted row this close to the table's top or bottom edge scrolls it, the faster the closer,
// up to the speed it has at the edge and past it.
constexpr double dragScrollEdge = 40;
constexpr double dragScrollMaximumSpeed = 800;
constexpr double dragScrollFramesPerSecond = 60;

// Points a second for a finger `y` points down a table `height` high: toward the top negative,
// toward the bottom positive.
double edgeScrollSpeedAt(double y, double height) {
    const double intoTop = (dragScrollEdge - y) / dragScrollEdge;
    const double intoBottom = (y - (height - dragScrollEdge)) / dragScrollEdge;
    if (intoTop > 0)
        return -dragScrollMaximumSpeed * std::min(intoTop, 1.0);
    if (intoBottom > 0)
        return dragScrollMaximumSpeed * std::min(intoBottom, 1.0);
    return 0;
}

} // namespace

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
    tracking->mode = detail::TouchMode::dragging;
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

double TableView::edgeScrollSpeed() const {
    const double speed = edgeScrollSpeedAt(rowDrag->location.y, bounds().height());
    const bool canScroll = (speed < 0 && offsetY > 0) || (speed > 0 && offsetY < maximumOffset());
    return canScroll ? speed : 0;
}

// A lifted row held near the top or bottom edge scrolls the table, so it can travel the whole list:
// a frame timer on the run loop moves it at the speed of the finger's place at each tick, and
// stops when the finger leaves the edges, the list's end is reached or the row is dropped.
void TableView::scrollNearEdges() {
    RowDrag& drag = *rowDrag;
    if (edgeScrollSpeed() == 0) {
        if (drag.edgeScroll)
            drag.edgeScroll->invalidate();
        drag.edgeScroll.reset();
        return;
    }
    if (drag.edgeScroll)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    drag.edgeScroll = core::Timer::scheduledRepeating(1 / dragScrollFramesPerSecond, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto& table = static_cast<TableView&>(*self);
        if (!table.rowDrag)
            return;
        table.setContentOffsetY(table.offsetY +
                                table.edgeScrollSpeed() / dragScrollFramesPerSecond);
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
