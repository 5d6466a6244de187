#pragma once

#include "platform/ui/Application.h"

namespace morvella {

// The app's launch: the library is loaded before anything else of the app exists.
class AppDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching() override;
    // A window scene named "Default Configuration", which the manifest binds to SceneDelegate.
    ui::SceneConfiguration
    configurationForConnecting(const ui::SceneSession& session,
                               const ui::SceneConnectionOptions& options) override;
    void didDiscardSceneSessions() override {}
};

} // namespace morvella
