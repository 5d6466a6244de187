#pragma once

// Internal to the UI layer: fatal errors shown in a window.

#include <string_view>

namespace ui::detail {

// The app's fatal-error presenter (core::setFatalErrorPresenter): a modal message box with the
// error's line, in front of the app's window, until the user dismisses it. Nothing of the app
// runs meanwhile (no timers, no queued calls, no painting of its window); only the box and the
// answers to later starts do; SIGINT, SIGTERM and SIGHUP end the program at once with the fatal
// error's status. Shows nothing on a platform that no user sees (offscreen, minimal).
void presentFatalAlert(std::string_view line);

} // namespace ui::detail
