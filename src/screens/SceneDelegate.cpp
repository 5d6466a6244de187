#include "screens/SceneDelegate.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "screens/LiveViewController.h"

namespace morvella {

void SceneDelegate::willConnectTo(ui::Scene& scene, ui::SceneSession&,
                                  ui::SceneConnectionOptions&) {
    auto* windowScene = dynamic_cast<ui::WindowScene*>(&scene);
    if (windowScene == nullptr)
        return;
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(std::make_shared<LiveViewController>());
    window->makeKeyAndVisible();
    window->setWindowScene(windowScene);
}

void SceneDelegate::sceneDidBecomeActive(ui::Scene&) {
    ui::Application::shared().setIdleTimerDisabled(true);
}

} // namespace morvella
