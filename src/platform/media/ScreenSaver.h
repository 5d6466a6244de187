#pragma once

#include <string>

namespace media {

// Asks the desktop's screen saver (org.freedesktop.ScreenSaver) not to start while the app runs;
// the request ends when the app leaves the bus. Does not wait for the answer: returns true once
// the request is sent, and prints one line later if the screen saver refuses or is not there.
// With no session bus it returns false (the bus's one line says so). Main thread only.
bool inhibitScreenSaver(const std::string& reason);

} // namespace media
