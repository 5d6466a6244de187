// The desktop's media controls (MPRIS, as playerctl speaks it) pause and resume the real app.

#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Root-mean-square level of the left channel over [fromSeconds, toSeconds).
double level(const Recording& recording, double fromSeconds, double toSeconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * recording.sampleRate);
    const auto last = static_cast<std::size_t>(toSeconds * recording.sampleRate);
    double sum = 0;
    for (std::size_t frame = first; frame < last; ++frame) {
        sum += recording.samples[2 * frame] * recording.samples[2 * frame];
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

TEST(MediaKeysEndToEnd, PlayerctlPausesAndResumesTheChosenPad) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session", "playerctl"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    auto playerctl = [&](const std::string& command) {
        return runCommand({"playerctl", "-p", "morvella", command}, app.clientEnvironment());
    };
    // The media service is up before the window opens.
    ASSERT_TRUE(app.waitUntilShown());
    EXPECT_EQ(playerctl("play").status, 1) << "nothing paused yet: play fails";

    ASSERT_EQ(app.click(keyCX, keyCY), 0);
    std::this_thread::sleep_for(8s); // a full fade-in is 7 s
    EXPECT_EQ(playerctl("status").output, "Playing\n");
    EXPECT_EQ(
        runCommand({"playerctl", "-p", "morvella", "metadata", "title"}, app.clientEnvironment())
            .output,
        "Ambrel\n");

    const double pausedAt = recordedSeconds(app.recordingPath());
    EXPECT_EQ(playerctl("pause").status, 0);
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(playerctl("status").output, "Paused\n");

    const double resumedAt = recordedSeconds(app.recordingPath());
    EXPECT_EQ(playerctl("play-pause").status, 0); // a media key: play, since nothing sounds
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(playerctl("status").output, "Playing\n");
    const double endedAt = recordedSeconds(app.recordingPath());
    EXPECT_EQ(app.terminate(), 0);

    const Recording recording = readFloatWav(app.recordingPath());
    ASSERT_EQ(recording.sampleRate, 48000);
    const double sounding = level(recording, pausedAt - 1, pausedAt);
    EXPECT_GT(sounding, 0.01);
    // Faded out within the 7 s of a fade, silent until the play command.
    EXPECT_LT(level(recording, pausedAt + 7.2, resumedAt), 1e-4);
    // Back at full level once the restarted pad has faded in again.
    EXPECT_GT(level(recording, endedAt - 0.8, endedAt - 0.1), 0.5 * sounding);
}

} // namespace
} // namespace e2e
