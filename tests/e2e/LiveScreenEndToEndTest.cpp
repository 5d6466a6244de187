// The real app under Xvfb, with its own D-Bus session and its sound recorded to a file.

#include "catalogue/CatalogueNames.h"
#include "e2e/PadMatch.h"
#include "e2e/Processes.h"
#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "model/KeyNames.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string resources = MORVELLA_TEST_RESOURCES;

bool toolsMissing() {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"}) {
        if (!commandExists(tool))
            return true;
    }
    return false;
}

// Reads the recording until it holds `seconds` of sound after its first audible sample: the
// recording is the clock, so a late timer only makes the wait longer.
Recording recordingWithSound(const RunningApp& app, double seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + hangGuard;
    for (;;) {
        Recording recording = readFloatWav(app.recordingPath());
        const std::size_t wanted =
            firstAudibleFrame(recording) + static_cast<std::size_t>(seconds * 48000);
        if (2 * wanted <= recording.samples.size() || std::chrono::steady_clock::now() > giveUp)
            return recording;
        std::this_thread::sleep_for(50ms);
    }
}

// Reads the recording until the pad started at `start` has held one level for `seconds` (the
// fade has finished: every step of a fade changes it), and returns the frame where that was seen;
// nothing if it never was.
std::optional<std::size_t> waitUntilSteady(const RunningApp& app, const std::vector<float>& pad,
                                           std::size_t start, double seconds) {
    const auto window = static_cast<std::size_t>(0.5 * 48000);
    const auto span = static_cast<std::size_t>(seconds * 48000);
    const auto giveUp = std::chrono::steady_clock::now() + hangGuard;
    do {
        const Recording recording = readFloatWav(app.recordingPath());
        const std::size_t end = recording.samples.size() / 2;
        if (end >= start + span + window) {
            const double now = gainBetween(recording, pad, start, end - window, end);
            const double before =
                gainBetween(recording, pad, start, end - span - window, end - span);
            // The smallest step of a fade, the last, changes the gain by a ten-thousandth.
            if (now > 0 && std::abs(now / before - 1) < 5e-5)
                return end;
        }
        std::this_thread::sleep_for(250ms);
    } while (std::chrono::steady_clock::now() < giveUp);
    return std::nullopt;
}

// How well a pad matches the recording where it fits best; 0 where it fits nowhere.
double shapeWhereItFits(const Recording& recording, const std::vector<float>& pad) {
    const auto start = findPadStart(recording, pad);
    return start ? shapeMatch(recording, pad, *start) : 0;
}

// Clicks key C and waits until it is lit.
bool clickKeyC(const RunningApp& app) {
    if (app.click(keyCX, keyCY) != 0)
        return false;
    const QColor lit = tileColour("C_On");
    const QPoint tile = app.screenPixel(10 + 29, keyCTop + 29);
    return app.waitForScreen(
        [&](const QImage& screen) { return colourDistance(screen.pixelColor(tile), lit) < 0.25; });
}

TEST(LiveScreenEndToEnd, AClickedKeyPlaysSlotOnesPadInThatKeyAndLightsIt) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool or dbus-run-session is not installed";
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    auto geometry = app.windowGeometry();
    EXPECT_EQ(geometry["HEIGHT"], 900) << "as high as the screen";
    EXPECT_EQ(geometry["WIDTH"], 460) << "and as wide as the content's shape allows";

    ASSERT_TRUE(app.waitUntilShown());
    ASSERT_TRUE(clickKeyC(app));
    const std::string patch(morvella::catalogue::patchNames[0]);
    const auto padInC = decodeForMixer(resources + "/audio/" + patch + "_C.mp3", 48000);
    const auto padInD = decodeForMixer(resources + "/audio/" + patch + "_D.mp3", 48000);
    // Where slot one's pad in C starts in the recording, then the end of its fade-in there.
    const auto start = findPadStart(recordingWithSound(app, 1), padInC);
    ASSERT_TRUE(start.has_value()) << "no sound recorded";
    const auto steadyAt = waitUntilSteady(app, padInC, *start, 1.5);
    ASSERT_TRUE(steadyAt.has_value()) << "the pad's level never settled";

    // The screen: key C lit, its neighbour D not.
    const QImage screen = app.screenImage();
    const std::string screenshot = std::string(MORVELLA_TEST_BINARY_DIR) + "/e2e-live-screen.png";
    screen.copy(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"])
        .save(QString::fromStdString(screenshot));
    const QColor lit = tileColour("C_On");
    ASSERT_GT(colourDistance(lit, tileColour("C_Off")), 0.5);
    const QColor keyD = screen.pixelColor(app.screenPixel(264 + 29, keyCTop + 29));
    EXPECT_LT(colourDistance(screen.pixelColor(app.screenPixel(10 + 29, keyCTop + 29)), lit), 0.25)
        << "see " << screenshot;
    EXPECT_LT(colourDistance(keyD, tileColour("D_Off")), 0.25) << "see " << screenshot;

    // The app ends cleanly on SIGTERM, and its session bus with it.
    EXPECT_EQ(app.terminate(), 0);

    // The sound: slot one's pad (catalogue patch one) in C, not in D, at full volume once the
    // fade-in is over, and centred.
    const Recording recording = readFloatWav(app.recordingPath());
    ASSERT_EQ(recording.sampleRate, 48000);
    EXPECT_GT(shapeMatch(recording, padInC, *start), 0.99);
    EXPECT_LT(shapeWhereItFits(recording, padInD), 0.5);
    EXPECT_NEAR(gainBetween(recording, padInC, *start, *steadyAt - 24000, *steadyAt),
                std::cos(M_PI / 4), 0.03)
        << "full volume, panned to the centre";
}

// The loudest sample of frames [first, last).
float peakBetween(const Recording& recording, std::size_t first, std::size_t last) {
    float loudest = 0.0F;
    for (std::size_t sample = first * 2; sample < last * 2; ++sample)
        loudest = std::max(loudest, std::abs(recording.samples[sample]));
    return loudest;
}

// Ctrl+C, SIGTERM, a closed terminal: each ends the app as its window's close does.
class QuitWhileAPadSounds : public ::testing::TestWithParam<int> {};

// A pad that sounds when the app quits fades out before the output closes: the recording's sound
// falls to nothing over its last few hundredths of a second and the file ends in silence, where it
// used to stop at full level (a click through speakers).
TEST_P(QuitWhileAPadSounds, TheSoundFadesToSilenceBeforeTheAppEnds) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool or dbus-run-session is not installed";
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_TRUE(app.waitUntilShown());
    ASSERT_TRUE(clickKeyC(app));
    recordingWithSound(app, 1);
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(app.endWith(GetParam()), 0);
    ::testing::Test::RecordProperty(
        "quitMilliseconds", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - signalled)
                                                 .count()));

    const Recording recording = readFloatWav(app.recordingPath());
    const std::size_t frames = recording.samples.size() / 2;
    std::size_t end = frames; // the frame after the last one with any sound
    while (end > 0 && recording.samples[end * 2 - 1] == 0.0F &&
           recording.samples[end * 2 - 2] == 0.0F)
        --end;
    constexpr std::size_t ms = 48;
    ASSERT_GT(end, 100 * ms) << "no sound recorded";
    // The pad sounded up to the fade, which takes the last 30 ms of the sound.
    const float before = peakBetween(recording, end - 100 * ms, end - 40 * ms);
    EXPECT_GT(before, 0.01F) << "the pad was not sounding when the app quit";
    EXPECT_LT(peakBetween(recording, end - 5 * ms, end), 0.15F * before)
        << "the last 5 ms of sound are within 16 dB of the level before the fade";
    EXPECT_GE(frames - end, 5 * ms) << "the recording does not end in silence";
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitWhileAPadSounds, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

// A laptop screen, and a large screen at twice the pixels a point.
class ScaledScreens : public ::testing::TestWithParam<ScreenSetup> {};

TEST_P(ScaledScreens, TheWindowFitsEveryTabAndKeyIsReachableWhereItIsShown) {
    if (toolsMissing())
        GTEST_SKIP() << "Xvfb, xdotool or dbus-run-session is not installed";
    const ScreenSetup setup = GetParam();
    RunningApp app(testing_support::temporaryRoot(), setup);
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    auto geometry = app.windowGeometry();
    EXPECT_GE(geometry["X"], 0);
    EXPECT_GE(geometry["Y"], 0);
    EXPECT_LE(geometry["X"] + geometry["WIDTH"], setup.width);
    EXPECT_EQ(geometry["Y"] + geometry["HEIGHT"], setup.height) << "as high as the screen";
    ASSERT_TRUE(app.waitUntilShown());

    // Each tab clicked where it shows: the blue band moves under it and its screen shows.
    auto bandUnder = [&](const QImage& screen, int tab) {
        const QColor colour = screen.pixelColor(app.screenPixel(tabX(tab), contentHeight - 1));
        return colour.blueF() > 0.8 && colour.redF() < 0.2 && colour.greenF() < 0.2;
    };
    auto content = [&](const QImage& screen) {
        const QPoint topLeft = app.screenPixel(0, 0);
        const QPoint aboveBar = app.screenPixel(contentWidth - 1, tabBarTop - 1);
        return screen.copy(QRect(topLeft, aboveBar));
    };
    std::vector<QImage> shown{content(app.screenImage())};
    for (const int tab : {1, 2, 3, 0}) {
        SCOPED_TRACE(tab);
        ASSERT_EQ(app.click(tabX(tab), tabBarTop + 24.5), 0);
        ASSERT_TRUE(
            app.waitForScreen([&](const QImage& screen) { return bandUnder(screen, tab); }));
        const QImage screen = app.screenImage();
        for (const int other : {0, 1, 2, 3})
            EXPECT_TRUE(other == tab || !bandUnder(screen, other)) << "also under " << other;
        if (tab != 0) {
            for (const QImage& before : shown)
                EXPECT_NE(content(screen), before) << "the tab shows a screen of its own";
        }
        shown.push_back(content(screen));
    }

    ASSERT_TRUE(clickKeyC(app));
    app.screenImage()
        .copy(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"])
        .save(QString::fromStdString(std::string(MORVELLA_TEST_BINARY_DIR) + "/e2e-" +
                                     std::to_string(setup.width) + "x" +
                                     std::to_string(setup.height) + ".png"));
    recordingWithSound(app, 1);
    EXPECT_EQ(app.terminate(), 0);
    // Slot one's pad in C, wherever in its fade-in the recording caught it.
    const Recording recording = readFloatWav(app.recordingPath());
    const std::string patch(morvella::catalogue::patchNames[0]);
    const auto padInC = decodeForMixer(resources + "/audio/" + patch + "_C.mp3", 48000);
    const auto padInD = decodeForMixer(resources + "/audio/" + patch + "_D.mp3", 48000);
    EXPECT_GT(shapeWhereItFits(recording, padInC), 0.99);
    EXPECT_LT(shapeWhereItFits(recording, padInD), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledScreens,
                         ::testing::Values(ScreenSetup{1366, 768, ""},
                                           ScreenSetup{1920, 1080, "2"}),
                         [](const auto& screen) {
                             return std::to_string(screen.param.width) + "x" +
                                    std::to_string(screen.param.height);
                         });

} // namespace
} // namespace e2e
