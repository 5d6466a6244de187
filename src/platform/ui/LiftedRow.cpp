#include "platform/ui/detail/LiftedRow.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/ui/View.h"

namespace ui::detail {
namespace {

constexpr double liftedScale = 1.04;
constexpr double liftedShadowOpacity = 0.6;
constexpr double liftedShadowRadius = 12;
constexpr double framesPerSecond = 60;

} // namespace

void showLifted(View& cell, double lift) {
    const double scale = 1 + (liftedScale - 1) * lift;
    if (cell.transformScale() == scale)
        return;
    cell.setTransformScale(scale);
    cell.layer().setShadowOpacity(liftedShadowOpacity * lift);
    cell.layer().setShadowRadius(liftedShadowRadius);
    cell.layer().setShadowOffset({0, 4});
}

RowSettle::RowSettle(IndexPath row, double fromTop, View& table)
    : settlingRow(row), startTop(fromTop), curve(core::RunLoop::main().nowSeconds(), seconds) {
    std::weak_ptr<View> weak = table.weak_from_this();
    // The timer goes with this settle (see the destructor), so it may refer to it. It stops by
    // itself at the end, also when the table is off screen and lays nothing out.
    frames = core::Timer::scheduledRepeating(1 / framesPerSecond, [this, weak] {
        if (auto view = weak.lock())
            view->setNeedsLayout();
        if (isFinished())
            frames->invalidate();
    });
}

RowSettle::~RowSettle() {
    frames->invalidate();
}

double RowSettle::top(double restingTop) const {
    return startTop + (restingTop - startTop) * curve.progress();
}

} // namespace ui::detail
