#pragma once

#include <chrono>
#include <semaphore.h>

namespace audio {

// Wakes one sleeping thread from any other, the audio thread included. notify() is sem_post,
// which takes no lock and never waits (POSIX lets even a signal handler call it): it counts up
// atomically and makes a futex wake system call only while the other thread is asleep in wait().
// The woken thread runs at its own priority; the notifier never waits for it, so a low-priority
// sleeper cannot hold up a real-time notifier.
class WakeSignal {
public:
    // A semaphore the system cannot make is a fatal error: nothing could wake the sleeper.
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void notify();
    // The one sleeping thread: returns once notify() has been called since the last return.
    // Notifications made meanwhile count as one, so a burst of them wakes it once.
    void wait();
    // As wait(), but gives up at `deadline` (steady clock): false when no notification came.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

private:
    sem_t semaphore;
};

} // namespace audio
