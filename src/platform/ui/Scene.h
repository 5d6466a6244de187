#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class ApplicationDelegate;

enum class SceneSessionRole { windowApplication };

// What the platform keeps about a scene across its connections.
class SceneSession {
public:
    explicit SceneSession(SceneSessionRole role) : sessionRole(role) {}
    SceneSessionRole role() const { return sessionRole; }

private:
    SceneSessionRole sessionRole;
};

// What came with a scene's connection; a desktop launch brings nothing.
class SceneConnectionOptions {};

// A scene's configuration: its name selects the scene delegate in the application's manifest.
class SceneConfiguration {
public:
    SceneConfiguration(std::string name, SceneSessionRole role)
        : configurationName(std::move(name)), sessionRole(role) {}
    const std::string& name() const { return configurationName; }
    SceneSessionRole role() const { return sessionRole; }

private:
    std::string configurationName;
    SceneSessionRole sessionRole;
};

// One instance of the app's user interface.
class Scene {
public:
    virtual ~Scene() = default;
};

// A scene shown in windows.
class WindowScene final : public Scene {};

// What the app does as its scene connects, comes and goes, and disconnects.
class SceneDelegate {
public:
    virtual ~SceneDelegate() = default;
    virtual void willConnectTo(Scene& /*scene*/, SceneSession& /*session*/,
                               SceneConnectionOptions& /*options*/) {}
    virtual void sceneDidDisconnect(Scene& /*scene*/) {}
    virtual void sceneDidBecomeActive(Scene& /*scene*/) {}
    virtual void sceneWillResignActive(Scene& /*scene*/) {}
    virtual void sceneWillEnterForeground(Scene& /*scene*/) {}
    virtual void sceneDidEnterBackground(Scene& /*scene*/) {}
};

// The application's scene manifest: which scene delegate class serves each configuration name.
using SceneManifest = std::map<std::string, std::function<std::unique_ptr<SceneDelegate>()>>;

template <class Delegate> std::unique_ptr<SceneDelegate> makeSceneDelegate() {
    return std::make_unique<Delegate>();
}

// The app's one scene, from its connection to its disconnection. Main thread only.
//
// Connecting asks the application delegate for the configuration of a new window-application
// session, makes the delegate that the manifest binds to its name and tells it, in order, that
// the scene connects, enters the foreground and becomes active. A name the manifest does not
// bind leaves the scene without a delegate (one line is printed). Ending the connection tells
// the delegate that the scene resigns active (if it is), enters the background and disconnects.
class SceneConnection {
public:
    SceneConnection(ApplicationDelegate& applicationDelegate, const SceneManifest& manifest);
    ~SceneConnection();
    SceneConnection(const SceneConnection&) = delete;
    SceneConnection& operator=(const SceneConnection&) = delete;

    // The desktop's focus: each change of state is told once.
    void becomeActive();
    void resignActive();
    bool isActive() const { return active; }

    WindowScene& scene() { return windowScene; }
    SceneDelegate* delegate() const { return sceneDelegate.get(); }

private:
    WindowScene windowScene;
    SceneSession session{SceneSessionRole::windowApplication};
    std::unique_ptr<SceneDelegate> sceneDelegate;
    bool active = false;
};

} // namespace ui
