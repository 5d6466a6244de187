#include "platform/core/RunLoop.h"

#include "platform/core/Fatal.h"
#include "platform/core/detail/WorkQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace core {
namespace {

bool virtualClockRequested = false;
bool mainRunLoopMade = false;

struct ClockListener {
    RunLoop::ListenerId id = 0;
    std::function<void(double, double)> call;
    bool removed = false;
};

} // namespace

struct RunLoop::Impl {
    explicit Impl(bool virtualClock) : isVirtual(virtualClock) {}

    const bool isVirtual;
    WorkQueue queue;
    std::vector<std::shared_ptr<ClockListener>> listeners;
    ListenerId nextListenerId = 1;

    // Virtual clock.
    double virtualNowSeconds = 0;
    bool advancing = false;

    // Real clock.
    const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    double lastWakeSeconds = 0;
    // Repeats at the delay it was last started with: a steady timer's ticks, one interval apart,
    // find it already armed, while restarting a Qt timer unregisters and registers it with the
    // event dispatcher (100 times a second for the loop timer alone).
    std::unique_ptr<QTimer> waker;
    double wakerFiresSeconds = 0; // when the running waker fires next
    bool running = false;
    std::optional<int> quitStatusBeforeRun;

    double now() const {
        if (isVirtual)
            return virtualNowSeconds;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    }

    void notifyClockMoved(double fromSeconds, double toSeconds) {
        // A snapshot, so that listeners may add or remove listeners while being called.
        const auto snapshot = listeners;
        for (const auto& listener : snapshot) {
            if (!listener->removed)
                listener->call(fromSeconds, toSeconds);
        }
    }

    void moveVirtualClock(double toSeconds) {
        const double fromSeconds = virtualNowSeconds;
        virtualNowSeconds = toSeconds;
        notifyClockMoved(fromSeconds, toSeconds);
    }

    void wake() {
        const double nowSeconds = now();
        if (waker && waker->isActive()) {
            // As Qt reschedules a repeating timer: one interval on, or from now if it fell behind.
            const double intervalSeconds = waker->interval() / 1000.0;
            wakerFiresSeconds += intervalSeconds;
            if (wakerFiresSeconds < nowSeconds)
                wakerFiresSeconds = nowSeconds + intervalSeconds;
        }
        if (nowSeconds > lastWakeSeconds) {
            const double fromSeconds = std::exchange(lastWakeSeconds, nowSeconds);
            notifyClockMoved(fromSeconds, nowSeconds);
        }
        // Only work due when this round began runs in it: work it makes due waits for the next
        // round, so Qt events queued meanwhile are not starved.
        while (auto item = queue.takeDue(nowSeconds)) {
            // Armed before each call: work that runs a nested event loop (a modal dialog) must
            // still see later work run. With nothing else queued the waker is left running, as
            // the call usually queues the next tick of its own timer; the round's end stops it.
            if (queue.nextDueSeconds())
                armWaker();
            item->work();
        }
        armWaker();
    }

    void armWaker() {
        if (isVirtual || QCoreApplication::instance() == nullptr)
            return; // run() arms it later
        if (!waker) {
            waker = std::make_unique<QTimer>();
            waker->setTimerType(Qt::PreciseTimer);
            QObject::connect(waker.get(), &QTimer::timeout, [this] { wake(); });
        }
        const auto nextDue = queue.nextDueSeconds();
        if (!nextDue) {
            waker->stop();
            return;
        }
        // A start rounds its delay up to a whole millisecond, so a waker firing up to a
        // millisecond after the due time is the one a start would give.
        if (waker->isActive() && wakerFiresSeconds >= *nextDue &&
            wakerFiresSeconds < *nextDue + 0.001)
            return;
        // Rounded up: waking a little early would only cost an empty round.
        const double nowSeconds = now();
        const double delayMilliseconds =
            std::clamp(std::ceil((*nextDue - nowSeconds) * 1000.0), 0.0, double{INT_MAX});
        waker->start(static_cast<int>(delayMilliseconds));
        wakerFiresSeconds = nowSeconds + delayMilliseconds / 1000.0;
    }
};

RunLoop& RunLoop::main() {
    // Never destroyed: pending work may capture objects whose destructors reach other shared
    // instances, and no order of static destruction would be safe for them.
    static RunLoop* const loop = [] {
        mainRunLoopMade = true;
        return new RunLoop();
    }();
    return *loop;
}

void RunLoop::useVirtualClock() {
    if (mainRunLoopMade && !virtualClockRequested) {
        fatalError("RunLoop::useVirtualClock() called after the real-clock main run loop was made");
    }
    virtualClockRequested = true;
}

RunLoop::RunLoop() : impl(std::make_unique<Impl>(virtualClockRequested)) {
    impl->queue.onNewEarliest = [this] {
        impl->armWaker();
    };
}

RunLoop::~RunLoop() = default;

WorkQueue& RunLoop::workQueue() {
    return impl->queue;
}

bool RunLoop::isVirtual() const {
    return impl->isVirtual;
}

double RunLoop::nowSeconds() const {
    return impl->now();
}

void RunLoop::advance(double seconds) {
    if (!impl->isVirtual)
        fatalError("RunLoop::advance() needs the virtual clock");
    if (impl->advancing)
        fatalError("RunLoop::advance() called while advancing");
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        fatalError("RunLoop::advance() needs a finite, non-negative number of seconds");
    }
    impl->advancing = true;
    struct ResetAdvancing {
        bool& flag;
        ~ResetAdvancing() { flag = false; }
    } resetAdvancing{impl->advancing};

    const double endSeconds = impl->virtualNowSeconds + seconds;
    while (auto item = impl->queue.takeDue(endSeconds)) {
        if (item->key.dueSeconds > impl->virtualNowSeconds) {
            impl->moveVirtualClock(item->key.dueSeconds);
        }
        item->work();
    }
    if (endSeconds > impl->virtualNowSeconds)
        impl->moveVirtualClock(endSeconds);
}

void RunLoop::callAfter(double delaySeconds, std::function<void()> call) {
    // Negative or NaN delays mean "as soon as possible".
    if (!(delaySeconds > 0))
        delaySeconds = 0;
    impl->queue.add(impl->now() + delaySeconds, std::move(call));
}

RunLoop::ListenerId
RunLoop::addClockListener(std::function<void(double fromSeconds, double toSeconds)> listener) {
    const ListenerId id = impl->nextListenerId++;
    impl->listeners.push_back(
        std::make_shared<ClockListener>(ClockListener{id, std::move(listener), false}));
    return id;
}

void RunLoop::removeClockListener(ListenerId id) {
    auto& listeners = impl->listeners;
    const auto found = std::find_if(listeners.begin(), listeners.end(),
                                    [id](const auto& listener) { return listener->id == id; });
    if (found == listeners.end())
        return;
    // Kept until this function returns: its captures may remove listeners when destroyed.
    const auto removed = *found;
    removed->removed = true;
    listeners.erase(found);
}

int RunLoop::run() {
    if (impl->isVirtual)
        fatalError("RunLoop::run() needs the real clock; advance() the virtual one");
    if (QCoreApplication::instance() == nullptr)
        fatalError("RunLoop::run() needs a QCoreApplication");
    if (auto status = std::exchange(impl->quitStatusBeforeRun, std::nullopt))
        return *status;
    impl->armWaker();
    impl->running = true;
    const int status = QCoreApplication::exec();
    impl->running = false;
    return status;
}

void RunLoop::quit(int status) {
    if (impl->running) {
        QCoreApplication::exit(status);
    } else {
        impl->quitStatusBeforeRun = status;
    }
}

} // namespace core
