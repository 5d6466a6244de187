#pragma once

#include "model/UserManager.h"
#include "platform/ui/Window.h"

namespace morvella {

// From now on, when the library manager reports that a change could not be saved, an alert over
// whatever `window` shows says so, with an OK button; when another program changed the library's
// file, it says what happened and that the set is kept in memory until the app quits. Nothing is
// shown while an alert is up, or once the window is gone.
void showWriteFailuresIn(ui::Window& window, UserManager& userManager = UserManager::shared());

} // namespace morvella
