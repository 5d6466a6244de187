// Moving a table's rows: a lifted row follows the finger, scrolls the table near its edges and
// is dropped where the drop delegate allows, then settles into its place (LiftedRow).

#include "platform/ui/TableView.h"
#include "platform/ui/detail/LiftedRow.h"
#include "platform/ui/detail/TableViewState.h"

namespace ui {
namespace {

// A lifted row this close to the table's top or bottom edge scrolls it, at this speed.
constexpr double dragScrollEdge = 40;
constexpr double dragScrollSpeed = 400;
constexpr double dragScrollFramesPerSecond = 60;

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
