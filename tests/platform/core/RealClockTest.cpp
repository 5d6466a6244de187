#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

// The real clock under the Qt event loop. Timing on a busy machine is anyone's guess, so these
// tests check only what holds however late the loop wakes: ticks never come early, never come in
// a burst, and repeat until invalidated.
namespace {

constexpr double interval = 0.01;

TEST(RealClockTest, TimerTicksUntilADelayedCallQuitsTheLoop) {
    auto& loop = core::RunLoop::main();
    ASSERT_FALSE(loop.isVirtual());
    const double start = loop.nowSeconds();
    std::vector<double> tickTimes;
    auto timer =
        core::Timer::scheduledRepeating(interval, [&] { tickTimes.push_back(loop.nowSeconds()); });
    std::vector<std::pair<double, double>> stretches;
    const auto listener =
        loop.addClockListener([&](double from, double to) { stretches.emplace_back(from, to); });
    loop.callAfter(0.3, [&] { loop.quit(7); });

    EXPECT_EQ(loop.run(), 7);
    const double end = loop.nowSeconds();
    timer->invalidate();
    loop.removeClockListener(listener);
    std::cout << tickTimes.size() << " ticks of 10 ms in " << (end - start) * 1000 << " ms\n";

    ASSERT_GE(tickTimes.size(), 1u);
    EXPECT_LE(static_cast<double>(tickTimes.size()), (end - start) / interval + 1e-9);
    EXPECT_GE(tickTimes.front(), start + interval);
    for (std::size_t i = 1; i < tickTimes.size(); ++i) {
        EXPECT_GE(tickTimes[i], tickTimes[i - 1] + 1e-12);
    }

    ASSERT_FALSE(stretches.empty());
    for (std::size_t i = 1; i < stretches.size(); ++i) {
        EXPECT_EQ(stretches[i].first, stretches[i - 1].second) << "stretches join up";
        EXPECT_GT(stretches[i].second, stretches[i].first);
    }
}

TEST(RealClockTest, TimerRepeatsUntilItsActionInvalidatesIt) {
    auto& loop = core::RunLoop::main();
    const double start = loop.nowSeconds();
    std::vector<double> tickTimes;
    std::shared_ptr<core::Timer> timer;
    timer = core::Timer::scheduledRepeating(interval, [&] {
        tickTimes.push_back(loop.nowSeconds());
        if (tickTimes.size() < 5)
            return;
        timer->invalidate();
        loop.quit(5);
    });
    // Only a safety net against a hang: five ticks take 50 ms when all is well.
    loop.callAfter(60, [&] { loop.quit(-1); });

    ASSERT_EQ(loop.run(), 5);
    ASSERT_EQ(tickTimes.size(), 5u);
    for (std::size_t k = 0; k < tickTimes.size(); ++k) {
        // Tick k+1 is due no earlier than start + (k+1) * interval, and may only be later.
        EXPECT_GE(tickTimes[k], start + static_cast<double>(k + 1) * interval - 1e-9);
    }
    EXPECT_FALSE(timer->isValid());
}

// A quit asked for before the loop runs, as a signal during launch asks for it, is not lost: the
// next run() returns its status at once, without running anything. It may be asked for from plain
// code or from an event loop nested in the launch, where the signal's notifier may fire first.
TEST(RealClockTest, AQuitAskedForBeforeTheLoopRunsEndsItsRunAtOnce) {
    auto& loop = core::RunLoop::main();
    const struct {
        const char* name;
        std::function<void()> askToQuit;
    } cases[] = {
        {"asked directly",
         [&] {
             loop.quit(3);
         }},
        {"asked in a nested event loop",
         [&] {
             QEventLoop nested;
             QTimer::singleShot(0, &nested, [&] {
                 loop.quit(3);
                 nested.quit();
             });
             nested.exec();
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.askToQuit();
        // Due at once; owned by the work, which outlives this test if the run ends before it.
        const auto ran = std::make_shared<bool>(false);
        loop.callAfter(0, [ran] { *ran = true; });
        EXPECT_EQ(loop.run(), 3);
        EXPECT_FALSE(*ran) << "the loop ran before it ended";

        // The quit is used up: the next run goes on until its own quit.
        loop.callAfter(0, [&] { loop.quit(4); });
        EXPECT_EQ(loop.run(), 4);
        EXPECT_TRUE(*ran);
    }
}

} // namespace
