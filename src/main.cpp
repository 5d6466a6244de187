/*
 * Starts the application with a single scene configuration served by SceneDelegate and an
 * AppDelegate factory, and exits with applicationMain's result.
 */
#include "platform/ui/Application.h"
#include "screens/AppDelegate.h"
#include "screens/SceneDelegate.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // The application's scene manifest.
    const ui::SceneManifest manifest{
        {"Default Configuration", ui::makeSceneDelegate<morvella::SceneDelegate>}};
    std::exit(ui::applicationMain(
        argc, argv, [] { return std::make_unique<morvella::AppDelegate>(); }, manifest));
}
