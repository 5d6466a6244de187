#pragma once

// Internal to the UI layer: how a table's lifted row looks, and how a dropped one settles.

#include "platform/ui/IndexPath.h"
#include "platform/ui/Transition.h"

#include <memory>

namespace core {
class Timer;
}

namespace ui {

class View;

namespace detail {

// A lifted row is drawn slightly larger over a soft shadow, so that it reads as one row moving
// over the others. `lift` runs from 0 (resting: the plain look) to 1 (lifted).
void showLifted(View& cell, double lift);

// A dropped row gliding from where it was let go to its place while it settles from lifted to
// resting. It asks `table` for a layout pass every display frame until it ends.
class RowSettle {
public:
    static constexpr double seconds = 0.25;

    RowSettle(IndexPath row, double fromTop, View& table);
    ~RowSettle();
    RowSettle(const RowSettle&) = delete;
    RowSettle& operator=(const RowSettle&) = delete;

    const IndexPath& row() const { return settlingRow; }
    bool isFinished() const { return curve.isFinished(); }
    // Where the row's top is now, given its resting top (both in the table's content).
    double top(double restingTop) const;
    double lift() const { return 1 - curve.progress(); }

private:
    IndexPath settlingRow;
    double startTop;
    Transition curve;
    std::shared_ptr<core::Timer> frames;
};

} // namespace detail
} // namespace ui
