#include "platform/core/Timer.h"

#include "platform/core/Fatal.h"
#include "platform/core/RunLoop.h"
#include "platform/core/detail/WorkQueue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace core {
namespace {

constexpr double minimumIntervalSeconds = 0.001;

double checkedInterval(double intervalSeconds) {
    if (std::isfinite(intervalSeconds) && intervalSeconds > 0)
        return intervalSeconds;
#ifndef NDEBUG
    fatalError("Timer interval must be a positive, finite number of seconds");
#else
    // A zero or NaN interval would spin the run loop; on stage, tick at a harmless rate instead.
    std::fprintf(stderr, "Warning: timer interval %g s is not positive and finite; using 1 ms\n",
                 intervalSeconds);
    return minimumIntervalSeconds;
#endif
}

} // namespace

struct Timer::Impl {
    WorkQueue* queue = nullptr;
    double intervalSeconds = 0;
    double startSeconds = 0;
    std::uint64_t pendingTickNumber = 0;
    std::optional<WorkQueue::Key> pendingTick;
    // Shared so that a running action outlives an invalidate() made from inside it.
    std::shared_ptr<std::function<void()>> action;

    double tickSeconds(std::uint64_t tickNumber) const {
        // Computed from the start each time: adding intervals up would drift.
        return startSeconds + static_cast<double>(tickNumber) * intervalSeconds;
    }

    static void scheduleTick(const std::shared_ptr<Timer>& timer, std::uint64_t tickNumber) {
        Impl& self = *timer->impl;
        self.pendingTickNumber = tickNumber;
        // The queued tick holds the timer: the run loop's share of the ownership.
        self.pendingTick =
            self.queue->add(self.tickSeconds(tickNumber), [timer] { runTick(timer); });
    }

    static void runTick(const std::shared_ptr<Timer>& timer) {
        Impl& self = *timer->impl;
        self.pendingTick.reset();
        const auto runningAction = self.action;
        if (!runningAction)
            return;
        (*runningAction)();
        if (!self.action)
            return; // invalidated by its own action

        // A real clock that fell behind skips the ticks it missed rather than firing them in a
        // burst; on the virtual clock the next tick is always ahead.
        const double nowSeconds = RunLoop::main().nowSeconds();
        auto next = self.pendingTickNumber + 1;
        if (self.tickSeconds(next) <= nowSeconds) {
            next =
                static_cast<std::uint64_t>((nowSeconds - self.startSeconds) / self.intervalSeconds);
            while (self.tickSeconds(next) <= nowSeconds)
                ++next;
        }
        scheduleTick(timer, next);
    }
};

std::shared_ptr<Timer> Timer::scheduledRepeating(double intervalSeconds,
                                                 std::function<void()> action) {
    RunLoop& loop = RunLoop::main();
    auto impl = std::make_shared<Impl>();
    impl->queue = &loop.workQueue();
    impl->intervalSeconds = checkedInterval(intervalSeconds);
    impl->startSeconds = loop.nowSeconds();
    impl->action = std::make_shared<std::function<void()>>(std::move(action));
    std::shared_ptr<Timer> timer(new Timer(std::move(impl)));
    Impl::scheduleTick(timer, 1);
    return timer;
}

Timer::Timer(std::shared_ptr<Impl> implementation) : impl(std::move(implementation)) {
}

Timer::~Timer() = default;

void Timer::invalidate() {
    // Released through locals, after this timer's state is final: dropping the queued tick may
    // destroy this very timer, and the action's captures may call back into it.
    const auto releasedAction = std::exchange(impl->action, nullptr);
    std::function<void()> releasedTick;
    if (impl->pendingTick) {
        releasedTick = impl->queue->remove(*impl->pendingTick);
        impl->pendingTick.reset();
    }
}

bool Timer::isValid() const {
    return impl->action != nullptr;
}

double Timer::intervalSeconds() const {
    return impl->intervalSeconds;
}

} // namespace core
