// The real app with one damaged pad file in its bundle keeps playing the others.

#include "catalogue/CatalogueNames.h"
#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string appBinary = std::string(MORVELLA_TEST_BINARY_DIR) + "/morvella";

// A copy of the app whose bundle links to the built resources, except for one pad file, which is
// a picture under the pad's name. Returns the copy's path.
std::string appWithDamagedPad(const fs::path& folder, const std::string& damagedPad) {
    const fs::path resources = testing_support::resourceRoot();
    fs::create_directories(folder / "resources" / "audio");
    for (const auto& entry : fs::directory_iterator(resources)) {
        if (entry.path().filename() != "audio")
            fs::create_directory_symlink(entry.path(),
                                         folder / "resources" / entry.path().filename());
    }
    for (const auto& pad : fs::directory_iterator(resources / "audio")) {
        const fs::path target = folder / "resources" / "audio" / pad.path().filename();
        if (pad.path().filename() == damagedPad)
            fs::copy_file(resources / "images" / "A_Off.png", target);
        else
            fs::create_symlink(pad.path(), target);
    }
    // The app finds its bundle beside its own file, so it is copied rather than linked.
    fs::copy_file(appBinary, folder / "morvella");
    return (folder / "morvella").string();
}

bool waitForScreenColour(const RunningApp& app, double x, double y, const std::string& image) {
    const QColor colour = tileColour(image);
    const QPoint pixel = app.screenPixel(x, y);
    return app.waitForScreen([&](const QImage& screen) {
        return colourDistance(screen.pixelColor(pixel), colour) < 0.25;
    });
}

bool heardAnything(const std::string& wav) {
    const Recording recording = readFloatWav(wav);
    return firstAudibleFrame(recording) < recording.samples.size() / 2;
}

TEST(DamagedPadEndToEnd, TheDamagedKeyIsSilentAndTheNextKeyPlays) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    const fs::path folder = testing_support::temporaryRoot();
    const std::string patch(morvella::catalogue::patchNames[0]);
    AppLaunch launch;
    launch.binary = appWithDamagedPad(folder / "app", patch + "_C.mp3");
    RunningApp app(folder.string(), {}, launch);
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    ASSERT_TRUE(app.waitUntilShown());

    // Key C lights as for any tap, and stays silent: on a machine that is not too busy, a second
    // and a half of the recording after it is lit would carry the start of a fade-in; the sound of
    // key D below proves that the recording runs.
    ASSERT_EQ(app.click(keyCX, keyCY), 0);
    ASSERT_TRUE(waitForScreenColour(app, 10 + 29, keyCTop + 29, "C_On"));
    const std::string wav = app.recordingPath();
    ASSERT_TRUE(waitUntilRecorded(wav, recordedSeconds(wav) + 1.5));
    EXPECT_FALSE(heardAnything(wav));

    // Key D, in the third column of the same row.
    ASSERT_EQ(app.click(264 + 58, keyCY), 0);
    ASSERT_TRUE(waitForScreenColour(app, 264 + 29, keyCTop + 29, "D_On"));
    EXPECT_TRUE(eventually([&] { return heardAnything(wav); })) << "key D did not sound";

    // Still running: it ends on SIGTERM with status 0, not with the fatal error's 70.
    EXPECT_EQ(app.terminate(), 0);
}

} // namespace
} // namespace e2e
