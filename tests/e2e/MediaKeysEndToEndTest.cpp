// The desktop's media controls (MPRIS, as playerctl speaks it) pause and resume the real app.

#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <cmath>
#include <functional>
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

// The level of the last half second the app has recorded.
double recentLevel(const std::string& wav) {
    const std::vector<float> samples = lastRecorded(wav, 0.5);
    if (samples.size() < 48000)
        return 0;
    double sum = 0;
    for (std::size_t at = 0; at < samples.size(); at += 2)
        sum += samples[at] * samples[at];
    return std::sqrt(sum / static_cast<double>(samples.size() / 2));
}

bool waitForRecentLevel(const std::string& wav, const std::function<bool(double)>& holds) {
    return eventually([&] { return holds(recentLevel(wav)); });
}

TEST(MediaKeysEndToEnd, PlayerctlPausesAndResumesTheChosenPad) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session", "playerctl", "gdbus"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    auto playerctl = [&](const std::string& command) {
        return runCommand({"playerctl", "-p", "morvella", command}, app.clientEnvironment());
    };
    auto status = [&] {
        return playerctl("status").output;
    };
    // Every pad started is published as a new track.
    auto track = [&] {
        return runCommand({"playerctl", "-p", "morvella", "metadata", "mpris:trackid"},
                          app.clientEnvironment())
            .output;
    };
    // The media service is up before the window opens.
    ASSERT_TRUE(app.waitUntilShown());
    EXPECT_EQ(playerctl("play").status, 1) << "nothing paused yet: play fails";

    ASSERT_EQ(app.click(keyCX, keyCY), 0);
    const std::string wav = app.recordingPath();
    // The recording is the clock: a loaded machine may hand the app its time late, never wrongly.
    ASSERT_TRUE(waitUntilRecorded(wav, recordedSeconds(wav) + 8)); // a full fade-in is 7 s
    EXPECT_EQ(status(), "Playing\n");
    EXPECT_EQ(
        runCommand({"playerctl", "-p", "morvella", "metadata", "title"}, app.clientEnvironment())
            .output,
        "Ambrel\n");
    const double sounding = recentLevel(wav);
    EXPECT_GT(sounding, 0.01);

    const std::string firstTrack = track();
    // A second pause has no effect: playerctl does not send it, as pause is not on offer, and
    // sent anyway it is ignored; the play after it brings back the pad of the first.
    EXPECT_EQ(playerctl("pause").status, 0);
    ASSERT_TRUE(waitForRecentLevel(wav, [](double level) { return level < 1e-4; }))
        << "the pad never faded out";
    const double silentAt = recordedSeconds(wav);
    ASSERT_TRUE(waitUntilRecorded(wav, silentAt + 1));
    EXPECT_EQ(status(), "Paused\n");
    EXPECT_EQ(playerctl("pause").status, 1);
    EXPECT_EQ(runCommand({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.morvella",
                          "--object-path", "/org/mpris/MediaPlayer2", "--method",
                          "org.mpris.MediaPlayer2.Player.Pause"},
                         app.clientEnvironment())
                  .status,
              0);
    EXPECT_EQ(status(), "Paused\n");

    const double resumedAt = recordedSeconds(wav);
    EXPECT_EQ(playerctl("play").status, 0);
    EXPECT_EQ(status(), "Playing\n");
    // Back at full level once the restarted pad has faded in again.
    EXPECT_TRUE(waitForRecentLevel(wav, [&](double level) { return level > 0.5 * sounding; }))
        << "the pad did not come back";
    const std::string resumedTrack = track();
    EXPECT_NE(resumedTrack, firstTrack);
    EXPECT_EQ(playerctl("play").status, 0);
    EXPECT_EQ(track(), resumedTrack) << "play while playing restarted the pad";

    // A media key toggles: pause while playing, play while paused.
    EXPECT_EQ(playerctl("play-pause").status, 0);
    EXPECT_EQ(status(), "Paused\n");
    const std::string pausedTrack = track();
    EXPECT_EQ(playerctl("play-pause").status, 0);
    EXPECT_EQ(status(), "Playing\n");
    EXPECT_NE(track(), pausedTrack);
    EXPECT_EQ(app.terminate(), 0);

    // Silent from the end of the fade-out until the play command.
    const Recording recording = readFloatWav(wav);
    ASSERT_EQ(recording.sampleRate, 48000);
    EXPECT_LT(level(recording, silentAt - 0.5, resumedAt), 1e-4);
}

// What a sound menu offers is what works: after a pad is stopped on screen with nothing saved by a
// remote pause, play is not on offer (playerctl does not even send it), and the window can be
// raised from the menu.
TEST(MediaKeysEndToEnd, TheControlsOfferOnlyWhatWorks) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session", "playerctl", "gdbus"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    ASSERT_TRUE(app.waitUntilShown());
    auto call = [&](const std::string& method, std::vector<std::string> arguments) {
        std::vector<std::string> command{"gdbus",
                                         "call",
                                         "--session",
                                         "--dest",
                                         "org.mpris.MediaPlayer2.morvella",
                                         "--object-path",
                                         "/org/mpris/MediaPlayer2",
                                         "--method",
                                         method};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runCommand(command, app.clientEnvironment());
    };
    auto property = [&](const std::string& interface, const std::string& name) {
        return call("org.freedesktop.DBus.Properties.Get", {interface, name}).output;
    };
    const std::string player = "org.mpris.MediaPlayer2.Player";
    // What the player says, as one line: status, then whether play and pause are offered.
    auto offered = [&] {
        return property(player, "PlaybackStatus") + property(player, "CanPlay") +
               property(player, "CanPause");
    };

    ASSERT_EQ(app.click(keyCX, keyCY), 0);
    EXPECT_TRUE(eventually([&] { return offered() == "(<'Playing'>,)\n(<true>,)\n(<true>,)\n"; }))
        << offered();
    ASSERT_EQ(app.click(keyCX, keyCY), 0); // the lit key: the pad fades out
    EXPECT_TRUE(eventually([&] { return offered() == "(<'Paused'>,)\n(<false>,)\n(<false>,)\n"; }))
        << offered();
    EXPECT_EQ(runCommand({"playerctl", "-p", "morvella", "play"}, app.clientEnvironment()).status,
              1);
    EXPECT_EQ(property(player, "PlaybackStatus"), "(<'Paused'>,)\n");

    const std::string root = "org.mpris.MediaPlayer2";
    EXPECT_EQ(property(root, "CanRaise"), "(<true>,)\n");
    EXPECT_EQ(call(root + ".Raise", {}).status, 0);
    EXPECT_EQ(app.terminate(), 0);
}

} // namespace
} // namespace e2e
