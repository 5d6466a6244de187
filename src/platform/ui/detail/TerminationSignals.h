#pragma once

// Internal to the UI layer: what SIGINT, SIGTERM and SIGHUP do to the app.

#include <chrono>

class QObject;

namespace ui::detail {

// From now on SIGINT, SIGTERM and SIGHUP (its terminal closed) end the main run loop with status
// 0, so the app closes as cleanly as from its window. A signal counts at any moment after this
// returns, also one that comes before the run loop runs: run() then returns at once. SIGHUP is
// left alone when the app was started with it ignored (nohup). Main thread, once, with the Qt
// application made (`parent`).
void quitOnTerminationSignals(QObject* parent);

// For waits that run no event loop (the one-app gate): waits until `descriptor` (when not
// negative) has something to read or `timeout` passes, and returns false; or until one of those
// signals comes, and returns true, leaving it for the run loop.
bool terminationCameDuring(int descriptor, std::chrono::milliseconds timeout);

// From now on those signals end a fatal error (core::endFatally: the sound fades out, status 70),
// as does one that came before and has not ended the run loop yet. For the fatal alert, whose
// event loop runs for the alert alone and whose program ends with the fatal error's status however
// the alert goes.
void endFatallyOnTerminationSignals();

} // namespace ui::detail
