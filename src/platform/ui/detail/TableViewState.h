#pragma once

// Internal to the UI layer: what a table view tracks while a touch goes on (a swipe, a dragged
// row), shared by the files of its concerns.

#include "platform/core/Timer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/detail/SwipeActionButton.h"

#include <memory>
#include <vector>

namespace ui {

namespace detail {
// What a touch on the table turned out to be, once it moved far enough to tell.
enum class TouchMode { undecided, ignored, panning, swiping, dragging };
} // namespace detail

struct TableView::Tracking {
    Point start;
    std::optional<IndexPath> row;
    detail::TouchMode mode = detail::TouchMode::undecided;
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

namespace detail {

// Adding a view again marks the table for layout; only a view not in front yet is moved.
inline void bringToFront(View& parent, const std::shared_ptr<View>& child) {
    if (parent.subviews().empty() || parent.subviews().back() != child)
        parent.addSubview(child);
}

} // namespace detail
} // namespace ui
