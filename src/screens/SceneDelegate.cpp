/*
 * Creates the window when the scene connects and restyles the tab bars each time the scene becomes
 * active. willConnectTo ignores any scene that is not a window scene. sceneDidBecomeActive takes
 * the band width from the window's frame, so it depends on willConnectTo having created the
 * window.
 */
#include "screens/SceneDelegate.h"

#include "platform/ui/Application.h"
#include "platform/ui/GraphicsImageRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "screens/TabBar.h"
#include "screens/WriteFailureAlert.h"

namespace morvella {
namespace {

// The height of the whole indicator image; the visible band is only its bottom indicatorBandHeight
// points.
constexpr double indicatorHeight = 49;
constexpr double indicatorBandHeight = 2;

} // namespace

void SceneDelegate::willConnectTo(ui::Scene& scene, ui::SceneSession&,
                                  ui::SceneConnectionOptions&) {
    auto* windowScene = dynamic_cast<ui::WindowScene*>(&scene);
    // Without a window scene no window is made, and window stays null.
    if (windowScene == nullptr)
        return;
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(std::make_shared<TabBar>());
    window->makeKeyAndVisible();
    window->setWindowScene(windowScene);
    showWriteFailuresIn(*window);
}

void SceneDelegate::sceneDidBecomeActive(ui::Scene&) {
    // A thin blue band along the bottom of the selected tab, a quarter of the window wide.
    const double width = window->frame().width() * 0.25;
    const ui::Image indicator =
        ui::GraphicsImageRenderer({width, indicatorHeight})
            .image([width](ui::ImageRendererContext& context) {
                // Transparent above the band: a 400-point-wide window gives a 100 by 49 image,
                // clear except for a blue strip from y 47 to 49.
                context.fill(ui::makeRect(0, 0, width, indicatorHeight), ui::Color::clearColor());
                context.fill(ui::makeRect(0, indicatorHeight - indicatorBandHeight, width,
                                          indicatorBandHeight),
                             ui::Color::blueColor());
            });
    ui::TabBar::appearance().setSelectionIndicatorImage(indicator);
    // Turns off the idle timer so the screen does not sleep while the app is active.
    ui::Application::shared().setIdleTimerDisabled(true);
}

} // namespace morvella
