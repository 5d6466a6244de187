#pragma once

#include "platform/ui/Scene.h"
#include "platform/ui/Window.h"

#include <memory>

namespace morvella {

// Owns the app's one window: made when the scene connects, full screen, with the tab bar shell as
// its root; a change the library could not save is told there in an alert. Each time the scene
// becomes active the tab bars get their selection band again and the screen is kept awake.
class SceneDelegate : public ui::SceneDelegate {
public:
    void willConnectTo(ui::Scene& scene, ui::SceneSession& session,
                       ui::SceneConnectionOptions& options) override;
    void sceneDidBecomeActive(ui::Scene& scene) override;

    std::shared_ptr<ui::Window> window;
};

} // namespace morvella
