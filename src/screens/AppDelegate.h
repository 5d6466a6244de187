#pragma once

#include "platform/ui/Application.h"

namespace morvella {

// The app's launch: the library is loaded before anything else of the app exists.
class AppDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching() override;
};

}  // namespace morvella
