// cmake --install puts the app where a desktop finds it, and the installed binary finds its bundle.

#include "e2e/Processes.h"
#include "platform/core/Bundle.h"
#include "platform/media/MediaService.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QString>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Everything before the first '=' is the key and the rest the value, so an '=' inside a value
// stays. Lines without '=' (group headers, blanks) are skipped, keys from every group share one
// map, and a repeated key keeps its last value.
std::map<std::string, std::string> desktopEntryKeys(const std::string& path) {
    std::ifstream file(path);
    std::map<std::string, std::string> keys;
    for (std::string line; std::getline(file, line);) {
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(InstallEndToEnd, TheBinaryItsBundleTheIconAndTheDesktopEntryGoWhereTheDesktopLooks) {
    const std::string prefix = testing_support::temporaryRoot() + "/prefix";
    // Installs the build folder into a fresh prefix under the temporary root, waiting at most 120
    // seconds.
    const auto installed = runCommand(
        {MORVELLA_CMAKE_COMMAND, "--install", MORVELLA_TEST_BINARY_DIR, "--prefix", prefix}, {},
        120s);
    ASSERT_EQ(installed.status, 0) << installed.output;
    const std::string binary = prefix + "/bin/morvella";
    ASSERT_TRUE(std::filesystem::is_regular_file(binary));

    // The bundle must be found from the binary's own path, which ties bin/ to
    // share/morvella/resources.
    const std::string bundle = core::Bundle::rootFor(binary);
    EXPECT_EQ(bundle, prefix + "/share/morvella/resources");
    // One file from each of the images, audio and fonts folders.
    for (const char* resource :
         {"images/C_Off.png", "audio/Ambrel_C.mp3", "fonts/Lato-Regular.ttf"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(bundle + "/" + resource)) << resource;
    }

    // The desktop entry, the icon, the window and MPRIS all go by one name.
    const std::string entryName(media::desktopEntry);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string sizeFolder = std::to_string(size) + "x" + std::to_string(size);
        // A missing file gives a null image, whose width 0 fails the check below.
        const QImage icon(QString::fromStdString(prefix + "/share/icons/hicolor/" + sizeFolder +
                                                 "/apps/" + entryName + ".png"));
        EXPECT_EQ(icon.width(), size) << sizeFolder;
        EXPECT_EQ(icon.height(), size) << sizeFolder;
    }
    const std::string entry = prefix + "/share/applications/" + entryName + ".desktop";
    const auto keys = desktopEntryKeys(entry);
    // at() throws on a missing key, which gtest reports as a failure of this test.
    EXPECT_EQ(keys.at("Exec"), binary);
    EXPECT_EQ(keys.at("Icon"), entryName);
    EXPECT_EQ(keys.at("Name"), std::string(media::playerIdentity));
    EXPECT_EQ(keys.at("StartupWMClass"), "Morvella"); // the class Qt gives the window
    if (commandExists("desktop-file-validate")) {
        const auto valid = runCommand({"desktop-file-validate", entry}, {});
        EXPECT_EQ(valid.status, 0) << valid.output;
    }

    // The installed binary, started from elsewhere, shows its window with the bundle's icon.
    for (const char* tool : {"Xvfb", "xdotool", "xprop"}) {
        // A skip here leaves the install checks above, which have already run, counted.
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    std::filesystem::create_directories(prefix + "/../screen");
    VirtualDisplay screen(800, 900, prefix + "/../screen");
    // QT_QPA_PLATFORM is unset so that Qt draws on the virtual X display rather than offscreen.
    ChildProcess app({binary}, {{"DISPLAY", screen.name()},
                                {"QT_QPA_PLATFORM", std::nullopt},
                                {"SDL_AUDIODRIVER", std::nullopt},
                                {"MORVELLA_AUDIO_FILE", prefix + "/../sound.wav"}});
    const auto window =
        runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvella$"},
                   {{"DISPLAY", screen.name()}}, hangGuard);
    ASSERT_EQ(window.status, 0) << "no window titled Morvella";
    const auto icon = runCommand(
        {"xprop", "-id", window.output.substr(0, window.output.find('\n')), "_NET_WM_ICON"},
        {{"DISPLAY", screen.name()}});
    EXPECT_THAT(icon.output, testing::HasSubstr("Icon (128 x 128)"));
    EXPECT_THAT(icon.output, testing::HasSubstr("Icon (16 x 16)"));
    // A clean end on SIGTERM gives status 0.
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(hangGuard), 0);
}

} // namespace
} // namespace e2e
