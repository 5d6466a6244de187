/*
 * Tests scene connection. A SceneConnection asks the application delegate for a configuration,
 * looks up that configuration's name in a manifest to build the scene delegate, and takes it
 * through connect, foreground and active. Resigning and re-activating produce callbacks only on an
 * actual change of state, and destroying the connection sends resign, background and disconnect.
 * Each scene delegate appends to the shared calls vector, which tests clear once they have checked
 * it. A final test checks that impact feedback counts are kept per style.
 */
#include "platform/ui/Scene.h"

#include "platform/core/Console.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImpactFeedbackGenerator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ui::testing {
namespace {

// Global so it outlives a connection, letting a test check the callbacks made from the
// connection's destructor.
std::vector<std::string> calls;

class RecordingSceneDelegate : public SceneDelegate {
public:
    // The scene type and session role are folded into one string, so a single vector comparison
    // checks both.
    void willConnectTo(Scene& scene, SceneSession& session, SceneConnectionOptions&) override {
        calls.push_back(
            std::string("willConnectTo") +
            (dynamic_cast<WindowScene*>(&scene) != nullptr ? " window scene" : "") +
            (session.role() == SceneSessionRole::windowApplication ? " application" : ""));
    }
    void sceneDidDisconnect(Scene&) override { calls.push_back("sceneDidDisconnect"); }
    void sceneDidBecomeActive(Scene&) override { calls.push_back("sceneDidBecomeActive"); }
    void sceneWillResignActive(Scene&) override { calls.push_back("sceneWillResignActive"); }
    void sceneWillEnterForeground(Scene&) override { calls.push_back("sceneWillEnterForeground"); }
    void sceneDidEnterBackground(Scene&) override { calls.push_back("sceneDidEnterBackground"); }
};

class NamingDelegate : public ApplicationDelegate {
public:
    explicit NamingDelegate(std::string configurationName) : name(std::move(configurationName)) {}
    bool didFinishLaunching() override { return true; }
    // Returns the stored name for every session and keeps the session's role; the name chooses
    // which manifest entry, if any, supplies the scene delegate.
    SceneConfiguration configurationForConnecting(const SceneSession& session,
                                                  const SceneConnectionOptions&) override {
        return {name, session.role()};
    }
    std::string name;
};

// Maps one configuration name to a factory for RecordingSceneDelegate.
const SceneManifest manifest{{"Default Configuration", makeSceneDelegate<RecordingSceneDelegate>}};

TEST(SceneConnection, TheManifestBindsTheConfigurationNameToItsDelegate) {
    NamingDelegate application("Default Configuration");
    {
        SceneConnection connection(application, manifest);
        ASSERT_NE(dynamic_cast<RecordingSceneDelegate*>(connection.delegate()), nullptr);
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"willConnectTo window scene application",
                                            "sceneWillEnterForeground", "sceneDidBecomeActive"}));
        calls.clear();
        connection.resignActive();
        // The repeated resignActive produces no second callback, and the expected list holds only
        // one resign.
        connection.resignActive();
        connection.becomeActive();
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"sceneWillResignActive", "sceneDidBecomeActive"}));
        calls.clear();
    }
    // Leaving the block destroyed the connection, which ran this teardown sequence.
    EXPECT_EQ(calls, (std::vector<std::string>{"sceneWillResignActive", "sceneDidEnterBackground",
                                               "sceneDidDisconnect"}));
}

TEST(SceneConnection, AnUnboundNameLeavesTheSceneWithoutADelegate) {
    core::ConsoleCapture console;
    NamingDelegate application("Other Configuration");
    SceneConnection connection(application, manifest);
    EXPECT_EQ(connection.delegate(), nullptr);
    // This holds only because the earlier test cleared calls at its end; an unbound name creates
    // no delegate to record anything.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{
                  "No scene delegate is bound to the configuration \"Other Configuration\""});
}

TEST(ImpactFeedback, ImpactsAreCountedByStyle) {
    // Temporary generators are enough, because the static counts persist after each one is
    // destroyed.
    ImpactFeedbackGenerator(ImpactStyle::light).impactOccurred();
    ImpactFeedbackGenerator(ImpactStyle::light).impactOccurred();
    ImpactFeedbackGenerator(ImpactStyle::heavy).impactOccurred();
    EXPECT_EQ(ImpactFeedbackGenerator::impactsOccurred(ImpactStyle::light), 2u);
    EXPECT_EQ(ImpactFeedbackGenerator::impactsOccurred(ImpactStyle::medium), 0u);
}

} // namespace
} // namespace ui::testing
