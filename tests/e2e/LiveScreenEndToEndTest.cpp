// The real app under Xvfb, with its own D-Bus session and its sound recorded to a file.

#include "e2e/Processes.h"
#include "e2e/Recordings.h"
#include "e2e/RunningApp.h"
#include "model/KeyNames.h"
#include "model/PatchesManager.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string resources = MORVELLA_TEST_RESOURCES;

double distance(QColor a, QColor b) {
    return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) +
           std::abs(a.blueF() - b.blueF());
}

// The colour a key tile's picture has a quarter of the way into it, where the lit and unlit
// pictures differ most clearly (away from the letter).
QColor tileColour(const std::string& imageName) {
    const QImage tile(QString::fromStdString(resources + "/images/" + imageName + ".png"));
    return tile.pixelColor(tile.width() / 4, tile.height() / 4);
}

// How closely the recording at `recorded` matches the pad's own sound starting somewhere within
// `searchFrames` after `padFrame`: the best normalised correlation of the left channels, and the
// gain at that alignment.
struct Match {
    double correlation = 0;
    double gain = 0;
};
Match bestMatch(const std::vector<float>& recording, std::size_t recorded,
                const std::vector<float>& pad, std::size_t padFrame, std::size_t searchFrames) {
    constexpr std::size_t window = 4096;
    Match best;
    for (std::size_t offset = 0; offset < searchFrames; ++offset) {
        double both = 0;
        double recordedEnergy = 0;
        double padEnergy = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double r = recording[2 * (recorded + i)];
            const double p = pad[2 * (padFrame + offset + i)];
            both += r * p;
            recordedEnergy += r * r;
            padEnergy += p * p;
        }
        const double correlation = both / std::sqrt(recordedEnergy * padEnergy + 1e-30);
        if (correlation > best.correlation) {
            best = {correlation, std::sqrt(recordedEnergy / (padEnergy + 1e-30))};
        }
    }
    return best;
}

TEST(LiveScreenEndToEnd, AClickedKeyPlaysSlotOnesPadInThatKeyAndLightsIt) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"}) {
        if (!commandExists(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    RunningApp app(testing_support::temporaryRoot());
    ASSERT_FALSE(app.window().empty()) << "no window titled Morvella";
    auto geometry = app.windowGeometry();
    EXPECT_EQ(geometry["WIDTH"], 390);
    EXPECT_EQ(geometry["HEIGHT"], 844);

    std::this_thread::sleep_for(1s);
    ASSERT_EQ(app.click(keyCX, keyCY), 0);
    // The pad fades in over 100 steps of 0.07 s; the top bar dissolves in half that.
    std::this_thread::sleep_for(10s);

    // The screen: key C lit, its neighbour D not.
    const QImage screen =
        readFramebuffer(app.framebufferPath()).copy(geometry["X"], geometry["Y"], 390, 844);
    const std::string screenshot = std::string(MORVELLA_TEST_BINARY_DIR) + "/e2e-live-screen.png";
    screen.save(QString::fromStdString(screenshot));
    const QColor lit = tileColour("C_On");
    const QColor unlit = tileColour("C_Off");
    ASSERT_GT(distance(lit, unlit), 0.5);
    const QColor keyC = screen.pixelColor(10 + 29, keyCTop + 29);
    const QColor keyD = screen.pixelColor(264 + 29, keyCTop + 29);
    EXPECT_LT(distance(keyC, lit), 0.25) << "see " << screenshot;
    EXPECT_LT(distance(keyD, tileColour("D_Off")), 0.25) << "see " << screenshot;

    // The app ends cleanly on SIGTERM, and its session bus with it.
    EXPECT_EQ(app.terminate(), 0);

    // The sound: slot one's pad (catalogue patch one) in C, at full volume and centred.
    const Recording recording = readFloatWav(app.recordingPath());
    ASSERT_EQ(recording.sampleRate, 48000);
    std::size_t firstSound = 0;
    while (2 * firstSound < recording.samples.size() &&
           std::abs(recording.samples[2 * firstSound]) < 1e-4F) {
        ++firstSound;
    }
    const std::size_t fullVolume = firstSound + static_cast<std::size_t>(7.6 * 48000);
    ASSERT_LT(2 * (fullVolume + 4096), recording.samples.size()) << "recording too short";

    const std::string patch = morvella::PatchesManager().names[0];
    const auto padInC = decodeForMixer(resources + "/audio/" + patch + "_C.mp3", 48000);
    const auto padInD = decodeForMixer(resources + "/audio/" + patch + "_D.mp3", 48000);
    // The pad's first audible sample comes within 0.2 s of its start (one fade step).
    const Match inC =
        bestMatch(recording.samples, fullVolume, padInC, fullVolume - firstSound, 9600);
    const Match inD =
        bestMatch(recording.samples, fullVolume, padInD, fullVolume - firstSound, 9600);
    EXPECT_GT(inC.correlation, 0.99);
    EXPECT_NEAR(inC.gain, std::cos(M_PI / 4), 0.03) << "full volume, panned to the centre";
    EXPECT_LT(inD.correlation, 0.5);
}

} // namespace
} // namespace e2e
