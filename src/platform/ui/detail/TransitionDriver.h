#pragma once

// Internal to the UI layer: running view transitions.

#include "platform/ui/Transition.h"
#include "platform/ui/View.h"

#include <QImage>
#include <memory>
#include <vector>

namespace core {
class Timer;
}

namespace ui::detail {

// The transition a view presents: a picture of what it showed when the transition began,
// dissolving into what it shows now.
struct RunningTransition {
    QImage from;
    std::shared_ptr<Transition> handle;
};

// Repaints the views with running transitions once per display frame while any runs, and drops
// each transition's picture when it ends, so that nothing ticks when nothing moves.
class TransitionDriver {
public:
    static TransitionDriver& shared();
    void watch(View& view);
    std::size_t runningCount() const { return watched.size(); }

private:
    void tick();
    std::vector<std::weak_ptr<View>> watched;
    std::shared_ptr<core::Timer> frameTimer;
};

} // namespace ui::detail
