#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace core {

class WorkQueue;

// The main thread's run loop: repeating timers and delayed calls in time order.
//
// Two clocks drive it (docs/RunLoop.md):
// - real: the Qt event loop wakes it with a precise timer at the next due time (the app);
// - virtual: time stands still until a test calls advance(); due work then runs in time order,
//   and clock listeners (the offline audio renderer) see time move between events.
// Main thread only. The clock is chosen before the first use of main() and never changes.
class RunLoop {
public:
    using ListenerId = std::uint64_t;

    static RunLoop& main();

    // Call before anything touches main(): tests run the whole app on the virtual clock.
    static void useVirtualClock();

    bool isVirtual() const;

    // Seconds since the run loop was made, on its clock.
    double nowSeconds() const;

    // Virtual clock only: moves time forward by `seconds`, running every timer tick and delayed
    // call that falls due, in time order (ties in the order they were scheduled). Work that is
    // scheduled by that work and falls inside the window runs too. A fatal error on the real
    // clock, from inside advance(), or for a negative or non-finite time.
    void advance(double seconds);

    // Runs `call` once on the main thread, `delaySeconds` from now (a negative delay counts as 0).
    void callAfter(double delaySeconds, std::function<void()> call);

    // Called with (from, to) each time the clock moves, before the work due at `to` runs. Virtual
    // clock: every step of advance(), with nowSeconds() already at `to`. Real clock: each time
    // the loop wakes.
    ListenerId addClockListener(std::function<void(double fromSeconds, double toSeconds)> listener);
    void removeClockListener(ListenerId id);

    // Real clock: runs the Qt event loop (a QCoreApplication must exist) until quit(); returns the
    // status given to quit(). After a quit() made before run(), run() returns that status at once.
    int run();
    void quit(int status = 0);

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    friend class Timer;
    RunLoop();
    WorkQueue& workQueue();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace core
