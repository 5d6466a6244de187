/*
 * Drives the run loop's virtual clock through the VirtualClockTest fixture to fix the order in
 * which due work runs and how clock listeners see time pass. advance() moves the clock forward and
 * runs each timer tick and delayed call at its due time. Work due at the same moment runs in the
 * order it was scheduled, and that includes work scheduled by other work. Listeners hear of each
 * stretch of time before the work at its end runs.
 */
#include "VirtualClockTest.h"
#include "platform/core/Timer.h"

#include <string>
#include <vector>

namespace {

using RunLoopTest = VirtualClockTest;

struct Event {
    std::string label;
    double atSeconds;
};

TEST_F(RunLoopTest, RunsTimerTicksAndDelayedCallsInTimeThenSchedulingOrder) {
    std::vector<Event> events;
    // record makes a callback that stamps a label with the fixture's elapsed() time; the label is
    // copied in, so each callback keeps its own.
    auto record = [&](std::string label) {
        return [&events, this, label] {
            events.push_back({label, elapsed()});
        };
    };

    auto timer = core::Timer::scheduledRepeating(0.5, record("tick"));
    loop().callAfter(0.5, record("same time as the first tick, scheduled after it"));
    loop().callAfter(1.0, record("same time as the second tick, scheduled before it"));
    // Work scheduled from here at 0.25 queues behind what is already due: the zero delay still
    // runs at 0.25 within this advance, and the 0.25 delay lands at 0.5 after both the tick and
    // the call scheduled earlier for 0.5.
    loop().callAfter(0.25, [&, record] {
        record("quarter")();
        loop().callAfter(0.25, record("scheduled at 0.25 for 0.5"));
        loop().callAfter(0, record("scheduled at 0.25 for now"));
    });
    loop().advance(1.0);
    timer->invalidate();

    const std::vector<Event> expected{
        {"quarter", 0.25},
        {"scheduled at 0.25 for now", 0.25},
        {"tick", 0.5},
        {"same time as the first tick, scheduled after it", 0.5},
        {"scheduled at 0.25 for 0.5", 0.5},
        {"same time as the second tick, scheduled before it", 1.0},
        {"tick", 1.0},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].label, expected[i].label) << "event " << i;
        EXPECT_DOUBLE_EQ(events[i].atSeconds, expected[i].atSeconds) << events[i].label;
    }
    EXPECT_DOUBLE_EQ(elapsed(), 1.0);
}

TEST_F(RunLoopTest, ClockListenersSeeEveryStretchOfTimeBeforeTheWorkAtItsEnd) {
    struct Step {
        bool isStretch;
        double from;
        double to; // for work: the time it ran at
    };
    std::vector<Step> steps;
    const auto listener = loop().addClockListener([&](double from, double to) {
        steps.push_back({true, from, to});
    });
    auto recordWork = [&] {
        steps.push_back({false, 0, loop().nowSeconds()});
    };

    auto timer = core::Timer::scheduledRepeating(0.3, recordWork);
    loop().callAfter(0.45, recordWork);
    loop().callAfter(0.45, recordWork); // same time: no empty stretch between the two
    loop().advance(1.0);
    timer->invalidate();

    // Stretches to 0.3, 0.45, 0.6, 0.9 and the end; work at 0.3, 0.45 (twice), 0.6 and 0.9.
    const std::vector<bool> expectedKinds{true, false, true, false, false,
                                          true, false, true, false, true};
    ASSERT_EQ(steps.size(), expectedKinds.size());
    // reached follows the clock step by step: each stretch must start where the previous step
    // ended, and each piece of work must run at exactly that time.
    double reached = startSeconds;
    double total = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].isStretch, expectedKinds[i]) << "step " << i;
        if (steps[i].isStretch) {
            EXPECT_EQ(steps[i].from, reached) << "stretches must join up exactly, step " << i;
            EXPECT_GT(steps[i].to, steps[i].from);
            total += steps[i].to - steps[i].from;
        } else {
            EXPECT_EQ(steps[i].to, reached) << "work runs at the end of the stretch before it";
        }
        reached = steps[i].to;
    }
    // The last stretch runs to the end of the advance even though no work is due then.
    EXPECT_EQ(reached, startSeconds + 1.0);
    EXPECT_EQ(loop().nowSeconds(), startSeconds + 1.0);
    EXPECT_DOUBLE_EQ(total, 1.0);

    // Nothing moves and nothing is due: no call. A removed listener hears nothing.
    steps.clear();
    loop().advance(0);
    EXPECT_TRUE(steps.empty());
    loop().removeClockListener(listener);
    loop().advance(0.5);
    EXPECT_TRUE(steps.empty());
}

} // namespace
