#include "platform/audio/detail/WakeSignal.h"

#include <cerrno>

namespace audio {

WakeSignal::WakeSignal() {
    sem_init(&semaphore, 0, 0);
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

} // namespace audio
