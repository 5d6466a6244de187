#pragma once

#include <functional>
#include <memory>

namespace core {

// A repeating timer on the main run loop.
//
// Ownership: while a timer is valid the run loop holds it, and it holds its action together with
// everything the action captures. A target captured by shared_ptr thus lives until the timer is
// invalidated, even when nobody else holds it. invalidate() releases the action at once (also
// when called from inside the action, which then finishes its run safely).
//
// Ticks fall at start + n * interval (no drift); the first one interval after scheduling. On the
// real clock, ticks missed while the loop was blocked are skipped, not fired in a burst. An
// interval that is not positive and finite is a fatal error in debug builds and 1 ms in release.
class Timer {
public:
    static std::shared_ptr<Timer> scheduledRepeating(double intervalSeconds,
                                                     std::function<void()> action);

    void invalidate();
    bool isValid() const;
    double intervalSeconds() const;

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    struct Impl;

private:
    explicit Timer(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl;
};

} // namespace core
