/*
 * Drives a scene connection's lifecycle calls on its delegate. Construction picks the delegate by
 * configuration name and brings it to active. Destruction takes it back down, and becomeActive and
 * resignActive report each change of state once.
 */
#include "platform/ui/Scene.h"

#include "platform/core/Console.h"
#include "platform/ui/Application.h"

namespace ui {

SceneConnection::SceneConnection(ApplicationDelegate& applicationDelegate,
                                 const SceneManifest& manifest) {
    SceneConnectionOptions options;
    const SceneConfiguration configuration =
        applicationDelegate.configurationForConnecting(session, options);
    const auto bound = manifest.find(configuration.name());
    if (bound == manifest.end()) {
        core::printLine("No scene delegate is bound to the configuration \"" +
                        configuration.name() + "\"");
        // The delegate stays null, so the destructor, becomeActive and resignActive all do nothing
        // from then on.
        return;
    }
    sceneDelegate = bound->second();
    sceneDelegate->willConnectTo(windowScene, session, options);
    sceneDelegate->sceneWillEnterForeground(windowScene);
    becomeActive();
}

SceneConnection::~SceneConnection() {
    if (!sceneDelegate)
        return;
    // Resigning comes first and reports only if the scene is active, so an already inactive scene
    // goes straight to the background.
    resignActive();
    sceneDelegate->sceneDidEnterBackground(windowScene);
    sceneDelegate->sceneDidDisconnect(windowScene);
}

void SceneConnection::becomeActive() {
    if (active || !sceneDelegate)
        return;
    active = true;
    sceneDelegate->sceneDidBecomeActive(windowScene);
}

void SceneConnection::resignActive() {
    if (!active || !sceneDelegate)
        return;
    active = false;
    sceneDelegate->sceneWillResignActive(windowScene);
}

} // namespace ui
