#include "platform/audio/detail/WakeSignal.h"

#include "platform/core/Fatal.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace audio {

WakeSignal::WakeSignal() {
    if (sem_init(&semaphore, 0, 0) != 0) {
        core::fatalError(std::string("cannot make a wake-up semaphore: ") + std::strerror(errno));
    }
}

WakeSignal::~WakeSignal() {
    sem_destroy(&semaphore);
}

void WakeSignal::notify() {
    sem_post(&semaphore);
}

void WakeSignal::wait() {
    // A signal handled on this thread (the app's SIGTERM) interrupts the wait; it goes on.
    while (sem_wait(&semaphore) != 0 && errno == EINTR) {
    }
    while (sem_trywait(&semaphore) == 0) {
    }
}

bool WakeSignal::waitUntil(std::chrono::steady_clock::time_point deadline) {
    // The steady clock is CLOCK_MONOTONIC, so a change of the wall clock moves no deadline.
    const auto sinceEpoch = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds.count());
    until.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    int result = 0;
    while ((result = sem_clockwait(&semaphore, CLOCK_MONOTONIC, &until)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        return false;
    }
    while (sem_trywait(&semaphore) == 0) {
    }
    return true;
}

} // namespace audio
