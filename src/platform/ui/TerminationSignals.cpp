#include "platform/ui/detail/TerminationSignals.h"

#include "platform/core/Fatal.h"
#include "platform/core/RunLoop.h"

#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ui::detail {
namespace {

// The handler's end and the event loop's end. Both close on exec, so a browser the app opens
// holds neither; both are nonblocking, so a full pipe never stops the handler and an empty one
// never stops the event loop.
int signalPipe[2] = {-1, -1};
bool hangUpHandled = false;
// Negative while a signal quits the run loop; else the status a signal ends the process with.
std::atomic<int> exitStatus{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void onTerminationSignal(int signalNumber) {
    // The signal may interrupt code between a failing call and its look at errno.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pipe already holds a quit the event loop has yet to read: the byte adds nothing.
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
    // Written before this look: endFatallyOnTerminationSignals() sets the status before it reads
    // the pipe, so a signal that comes while it changes over is seen by one of the two.
    if (const int status = exitStatus.load(); status >= 0)
        ::_exit(status);
    errno = savedErrno;
}

// True when a signal came since the pipe was last drained.
bool drainSignalPipe() {
    bool received = false;
    char bytes[64];
    while (true) {
        const ssize_t count = ::read(signalPipe[0], bytes, sizeof bytes);
        if (count > 0) {
            received = true;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return received;
    }
}

void handleTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (hangUpHandled)
        sigaction(SIGHUP, &action, nullptr);
}

} // namespace

void quitOnTerminationSignals(QObject* parent) {
    // Started with SIGHUP ignored (nohup), the app is meant to outlive its terminal.
    struct sigaction hangUp {};
    hangUpHandled = sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    // Made before the handlers are in place, so no signal comes with nothing to read its byte.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        if (drainSignalPipe())
            core::RunLoop::main().quit(0);
    });
    handleTerminationSignals();
}

bool terminationCameDuring(int descriptor, std::chrono::milliseconds timeout) {
    pollfd watched[] = {{signalPipe[0], POLLIN, 0}, {descriptor, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready =
            ::poll(watched, 2,
                   static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR)
            return ready > 0 && (watched[0].revents & POLLIN) != 0;
    }
}

void endFatallyOnTerminationSignals() {
    // A thread of its own waits for the signal's byte, so that the fatal error's end (the sound
    // fading out) runs outside the handler, where it may wait.
    if (signalPipe[0] >= 0) {
        try {
            std::thread([] {
                pollfd watched{signalPipe[0], POLLIN, 0};
                while (true) {
                    if (::poll(&watched, 1, -1) > 0 && drainSignalPipe())
                        core::endFatally();
                }
            }).detach();
            // Also when the run loop never heard of signals.
            handleTerminationSignals();
            return;
        } catch (const std::system_error&) {
        }
    }
    // Without that thread the handler ends the program itself, as abruptly as a signal must.
    exitStatus.store(core::fatalErrorStatus);
    handleTerminationSignals();
    if (signalPipe[0] >= 0 && drainSignalPipe())
        std::_Exit(core::fatalErrorStatus);
}

} // namespace ui::detail
