#pragma once

// Internal to the UI layer: the app's files are its user's alone.

#include <functional>

namespace ui::detail {

// From here on every folder and file the process makes (library, settings, artwork, the SQLite
// log) gives others no access: folders 0700, files 0600. Once, first thing at launch.
void makeFilesPrivate();

// Runs `start`, which starts another program (a browser), with the file mode mask the app was
// started with, so that the program makes its own files as the user set it to. Main thread.
void withUsersFileMask(const std::function<void()>& start);

} // namespace ui::detail
