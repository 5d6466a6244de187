/*
 * Checks repeating timers on the virtual clock of the VirtualClockTest fixture. Ticks fall on
 * exact multiples of the interval counted from scheduling. The run loop keeps a valid timer alive,
 * and the timer keeps its action's captures alive until invalidate(). Invalidating from inside the
 * action is safe until the action returns, and a bad interval is caught. Time moves only when a
 * test calls advance(), so every tick count and time is exact.
 */
#include "platform/core/Timer.h"

#include "VirtualClockTest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using TimerTest = VirtualClockTest;

TEST_F(TimerTest, TicksLandOnExactMultiplesOfTheIntervalHoweverTimeIsAdvanced) {
    constexpr double interval = 0.07;
    constexpr std::size_t tickCount = 101;
    // One long advance, steps of the interval itself, and steps that share no rhythm with it
    // (display frames): adding intervals up would drift; each case must land on start + n * 0.07.
    for (const double step : {7.2, interval, 0.01, 1.0 / 60}) {
        SCOPED_TRACE(step);
        const double timerStart = loop().nowSeconds();
        std::vector<double> tickTimes;
        auto timer = core::Timer::scheduledRepeating(
            interval, [&] { tickTimes.push_back(loop().nowSeconds()); });
        EXPECT_EQ(timer->intervalSeconds(), interval);

        // 0.069 is just short of the first tick at 0.07, so no tick may have come yet.
        loop().advance(0.069);
        EXPECT_TRUE(tickTimes.empty()) << "the first tick comes one interval after scheduling";
        // The loop stops at the first advance that reaches 101 ticks; with the 7.2 step one
        // advance takes the clock to 7.269 and delivers 103 ticks, which the check below allows.
        while (tickTimes.size() < tickCount)
            loop().advance(step);
        timer->invalidate();

        ASSERT_GE(tickTimes.size(), tickCount);
        for (std::size_t n = 1; n <= tickTimes.size(); ++n) {
            // Exact equality: tick n must be computed as start plus n times the interval, since
            // adding 0.07 repeatedly would drift from it.
            ASSERT_EQ(tickTimes[n - 1], timerStart + static_cast<double>(n) * interval)
                << "tick " << n;
        }
    }
}

struct Target {
    int ticks = 0;
};

TEST_F(TimerTest, ValidTimerHoldsItsActionAndTargetUntilInvalidated) {
    auto target = std::make_shared<Target>();
    const std::weak_ptr<Target> watchedTarget = target;
    std::weak_ptr<core::Timer> watchedTimer =
        core::Timer::scheduledRepeating(0.1, [target] { ++target->ticks; });
    // From here only the action's copy of the pointer keeps the target alive.
    target.reset();

    // Held by nobody outside: the run loop keeps the timer, the timer keeps the target.
    loop().advance(1.05);
    ASSERT_FALSE(watchedTarget.expired());
    // 1.05 seconds at 0.1 seconds an interval gives ticks at 0.1 through 1.0, ten in all.
    EXPECT_EQ(watchedTarget.lock()->ticks, 10);

    auto timer = watchedTimer.lock();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watchedTarget.expired()) << "invalidate() releases the action at once";
    timer->invalidate(); // again: harmless

    timer.reset();
    EXPECT_TRUE(watchedTimer.expired()) << "the run loop lets go of an invalidated timer";
}

TEST_F(TimerTest, InvalidateFromInsideTheActionLetsTheActionFinishThenReleasesIt) {
    auto target = std::make_shared<Target>();
    const std::weak_ptr<Target> watchedTarget = target;
    std::shared_ptr<core::Timer> timer;
    int runs = 0;
    bool targetAliveAfterInvalidate = false;
    timer =
        core::Timer::scheduledRepeating(0.1, [target, &timer, &runs, &targetAliveAfterInvalidate] {
            ++runs;
            // Ticks come at 0.1, 0.2 and 0.3; the third invalidates the timer, so runs stays at 3
            // for the rest of the second.
            if (++target->ticks < 3)
                return;
            timer->invalidate();
            // The captures are still ours until we return (sanitizers catch a use after free).
            targetAliveAfterInvalidate = target->ticks == 3;
        });
    target.reset();

    loop().advance(1.0);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(targetAliveAfterInvalidate);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watchedTarget.expired()) << "released once the running action returned";
}

TEST_F(TimerTest, IntervalThatIsNotPositiveAndFiniteIsAProgrammingError) {
    const double badIntervals[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity()};
    for (const double interval : badIntervals) {
        SCOPED_TRACE(interval);
#ifdef NDEBUG
        // On stage: never spin, tick at 1 ms.
        int ticks = 0;
        testing::internal::CaptureStderr();
        // In release builds a bad interval is reported on stderr and replaced by 0.001, so 0.0105
        // seconds holds ten ticks.
        auto timer = core::Timer::scheduledRepeating(interval, [&] { ++ticks; });
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Warning: timer interval"),
                  std::string::npos);
        EXPECT_EQ(timer->intervalSeconds(), 0.001);
        loop().advance(0.0105);
        EXPECT_EQ(ticks, 10);
        timer->invalidate();
#else
        // The threadsafe style re-executes the test binary for the death test instead of forking
        // the running process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(core::Timer::scheduledRepeating(interval, [] {}),
                     "Timer interval must be a positive, finite number of seconds");
#endif
    }
}

} // namespace
