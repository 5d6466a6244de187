// A table view's touches: taps, scrolling, and the swipe actions of a row.

#include "platform/core/RunLoop.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/detail/TableViewState.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

using detail::TouchMode;

// A swipe released with at least this share of its actions' width showing stays open.
constexpr double swipeOpenShare = 0.5;
// A swipe across this share of the row performs the first action (with full swipes allowed).
constexpr double fullSwipeShare = 0.6;

} // namespace

// Each touch gets a fresh Tracking and a new number from touchCount, so a long-press timer from an
// earlier touch can tell it is stale. With actions open, a touch on the swiped row resumes the
// swipe. While editing, a touch on a row's reorder control lifts the row at once. Otherwise the
// row is highlighted and, if dragging is allowed, a long press is timed.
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
        // touchesMoved subtracts the finger's sideways travel from this width, so the swipe
        // carries on from where it was left.
        tracking->startRevealed = swipe->revealed;
        return;
    }
    // A touch that starts on no row can still pan, but it never highlights, swipes or drags.
    if (!tracking->row)
        return;
    auto cell = cellForRow(*tracking->row);
    // The control's frame is in the cell's coordinates, so the touch is measured in the cell too.
    // The lift passes no drag delegate, so it only reorders.
    if (editing && cell && cell->reorderControlFrame().contains(touch.locationIn(*cell))) {
        beginRowDrag(*tracking->row, location, false);
        return;
    }
    if (cell)
        cell->setHighlighted(true);
    if (dragEnabled && dragSource != nullptr) {
        std::weak_ptr<View> weak = weak_from_this();
        // The timer holds only a weak reference, so it does not keep a released table alive. It
        // also carries the touch's number for longPressElapsed to check.
        core::RunLoop::main().callAfter(longPressSeconds, [weak, touchNumber] {
            if (auto self = weak.lock())
                static_cast<TableView&>(*self).longPressElapsed(touchNumber);
        });
    }
}

void TableView::longPressElapsed(unsigned touchNumber) {
    // The row lifts only if the same touch is still down, has not yet moved past touchSlop into
    // panning or swiping, started on a row, and no actions are open.
    if (!tracking || touchNumber != touchCount || tracking->mode != TouchMode::undecided ||
        !tracking->row || swipe) {
        return;
    }
    // The lift starts from where the touch began, which lies within touchSlop of the finger while
    // the touch is undecided.
    beginRowDrag(*tracking->row, tracking->start, true);
}

void TableView::touchesMoved(const Touch& touch) {
    if (!tracking)
        return;
    const Point location = touch.locationIn(*this);
    const double dx = location.x - tracking->start.x;
    const double dy = location.y - tracking->start.y;
    // Until the finger has moved touchSlop points in a straight line, nothing moves. After that,
    // the direction picks the mode once for the whole touch.
    if (tracking->mode == TouchMode::undecided) {
        if (std::hypot(dx, dy) < touchSlop)
            return;
        if (tracking->row) {
            if (auto cell = cellForRow(*tracking->row))
                cell->setHighlighted(false);
        }
        // A mostly sideways move on a row swipes if actions are open or if it goes left: dx = -12,
        // dy = 5 swipes. If beginSwipe finds no actions, the touch is ignored rather than panning.
        // Any other move closes open actions and scrolls.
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
        // The content follows the finger: moving 30 points down (dy = 30) sets the offset 30 below
        // where the touch began.
        setContentOffsetY(tracking->startOffset - dy);
        break;
    case TouchMode::swiping:
        // Moving left widens the reveal: from 0, dx = -50 reveals 50 points. The width stays
        // between 0 and the table's width.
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
    // Moving the tracking out clears it on every return path below, while `ended` stays readable.
    const auto ended = std::move(tracking);
    const Point location = touch.locationIn(*this);
    switch (ended->mode) {
    // An undecided end is a tap. It unhighlights the row and, if actions are open, only closes
    // them. Otherwise it selects the row when the finger lifts over the same row it went down on.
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
        // A released swipe opens fully, closes or performs its first action (see settleSwipe).
        settleSwipe();
        return;
    case TouchMode::dragging:
        // The row is dropped at the finger's last place.
        endRowDrag(location);
        return;
    case TouchMode::panning:
    case TouchMode::ignored:
        return;
    }
}

// A cancelled touch never selects and never drops: a lifted row is let go without moving any row
// or calling the drop delegate, and a swipe settles as if released.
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

// The wheel is ignored while a row is lifted. Otherwise a delta of 40 closes any actions and
// lowers the offset by 40.
void TableView::scrollWheel(Point, double deltaPoints) {
    if (rowDrag)
        return;
    closeSwipeActions();
    setContentOffsetY(offsetY - deltaPoints);
}

// Swipe actions.

void TableView::beginSwipe(const IndexPath& row) {
    // A swipe opens only when the delegate gives a configuration with at least one action.
    // Otherwise `swipe` stays null and touchesMoved ignores the touch. Each action gets a button,
    // in action order, inside a clipping container.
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
    // With full swipes allowed, revealing at least 60% of the table's width performs the first
    // action. Otherwise, revealing at least half the actions' width snaps open to exactly that
    // width; anything less closes. Table 400, actions 160: 250 performs (at least 240), 90 opens
    // to 160, 70 closes.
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
    // The button is found by identity; its index is the action's, since buttons were added in
    // action order.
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
    // The button is held by its own shared pointer, since the handler may close the actions and
    // destroy `swipe`.
    const auto button = swipe->buttons[index];
    const auto action = swipe->configuration->actions()[index];
    std::weak_ptr<View> weak = weak_from_this();
    // The completion closes the actions whatever its flag says, through a weak pointer, so a table
    // already gone is left alone.
    action->perform(*button, [weak](bool) {
        if (auto table = weak.lock())
            static_cast<TableView&>(*table).closeSwipeActions();
    });
}

// Each close goes through here: the container leaves its superview, the swipe state is dropped and
// layout runs again.
void TableView::closeSwipeActions() {
    if (!swipe)
        return;
    swipe->container->removeFromSuperview();
    swipe.reset();
    setNeedsLayout();
}

// Lays the container over the trailing end of the swiped row, as wide as the revealed width. If
// the row has no cell now, the actions close instead.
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
        // Actions 80 and 120 wide (natural 200) with 100 revealed: the first is 40 wide at x 60,
        // the second 60 wide at x 0. With no natural width, each button is zero wide.
        const double width = natural > 0 ? swipe->revealed * button->naturalWidth() / natural : 0;
        button->setFrame(makeRect(right - width, 0, width, row.height()));
        right -= width;
    }
    detail::bringToFront(*this, swipe->container);
}

// These report the open swipe, or nothing, zero and null when no actions are open.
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

} // namespace ui
