// The outputs that run on the real clock. Each test case runs in a process of its own (CTest), as
// the output is chosen once per process. The waits below only bound a test that would otherwise
// hang; nothing here depends on how fast the machine is.
#include "Eventually.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/detail/Engine.h"
#include "platform/core/Fatal.h"
#include "support/SineMp3.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using audio::AudioPlayer;
using audio::AudioSession;

namespace {

using audio_tests::eventually;

std::shared_ptr<AudioPlayer> playSine() {
    const std::string file = testing_support::temporaryRoot() + "/sine.mp3";
    testing_support::writeSineMp3(file, {96000, 48000, 1000.0, 0.5F});
    auto opened = AudioPlayer::open(file);
    EXPECT_EQ(opened.error, "");
    if (opened.player) {
        opened.player->play();
    }
    return opened.player;
}

// Players advance on the real clock whether or not a device took the sound.
void expectPlayerAdvances() {
    auto player = playSine();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(eventually([&] { return player->currentTime() >= 0.2; }));
    EXPECT_TRUE(player->isPlaying());
}

TEST(RealTimeOutput, DeviceOpens) {
    // SDL's dummy driver stands in for a sound card, so this passes on machines without one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(AudioSession::sharedInstance().setCategoryPlayback(), std::nullopt);
    expectPlayerAdvances();
}

TEST(RealTimeOutput, NoDeviceGivesTheErrorAndPlaysOnSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const auto error = AudioSession::sharedInstance().setCategoryPlayback();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    expectPlayerAdvances();
}

// Released players come back from the audio and decoder threads and are freed on this thread.
TEST(RealTimeOutput, ReleasedPlayersAreFreed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(AudioSession::sharedInstance().setCategoryPlayback(), std::nullopt);
    const std::string file = testing_support::temporaryRoot() + "/short.mp3";
    testing_support::writeSineMp3(file, {24000});
    std::vector<std::shared_ptr<AudioPlayer>> players;
    for (int index = 0; index < 50; ++index) {
        players.push_back(AudioPlayer::open(file).player);
        ASSERT_NE(players.back(), nullptr);
        if (index % 2 == 0) {
            players.back()->play(); // the others are released without ever sounding
        }
    }
    players.clear();
    audio::Engine& engine = audio::Engine::shared();
    EXPECT_TRUE(eventually([&] {
        engine.collectGarbage();
        return engine.voicesAwaitingFree() == 0;
    }));
}

struct WavView {
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::size_t fileSize = 0;
    std::vector<float> samples; // the frames the header declares
};

WavView readWav(const std::string& path) {
    // To its end in large reads (the header first, so it may lag the data but never lead it):
    // byte by byte, a slow (sanitized) build would fall ever further behind a file growing by
    // 384 KB a second.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = std::move(content).str();
    WavView view;
    view.fileSize = bytes.size();
    if (bytes.size() >= 44) {
        std::memcpy(&view.riffSize, bytes.data() + 4, 4);
        std::memcpy(&view.dataSize, bytes.data() + 40, 4);
        const std::size_t available = std::min<std::size_t>(view.dataSize, bytes.size() - 44);
        view.samples.resize(available / sizeof(float));
        std::memcpy(view.samples.data(), bytes.data() + 44, view.samples.size() * sizeof(float));
    }
    return view;
}

// A reader may open the file at any time while it grows and find a header that matches the data.
TEST(RealTimeOutput, WavFileIsValidWhileItGrows) {
    const std::string wav = testing_support::temporaryRoot() + "/out.wav";
    setenv("MORVELLA_AUDIO_FILE", wav.c_str(), 1);
    EXPECT_EQ(AudioSession::sharedInstance().setCategoryPlayback(), std::nullopt);
    auto player = playSine();
    ASSERT_NE(player, nullptr);
    WavView view;
    float loudest = 0.0F;
    // The file grows from the moment the output opens, so the sine lands wherever play() found it.
    const bool grew = eventually([&] {
        view = readWav(wav);
        if (view.fileSize < 44)
            return false; // made, its header not yet written
        // The two sizes are updated one after the other, after the data they count, and the
        // reader takes them at slightly different moments: each one alone may lag the data, but
        // neither may promise bytes that are not there or a part of a frame.
        EXPECT_LE(view.riffSize + 8, view.fileSize);
        EXPECT_LE(view.dataSize + 44, view.fileSize);
        EXPECT_EQ(view.dataSize % 8, 0U);
        EXPECT_EQ((view.riffSize - 36) % 8, 0U);
        loudest = 0.0F;
        for (float sample : view.samples) {
            loudest = std::max(loudest, std::abs(sample));
        }
        // Half a second of file, and a tenth of a second of the sine past its first audible frame,
        // so that the level is not read while it is still rising.
        const auto sounding = std::find_if(view.samples.begin(), view.samples.end(),
                                           [](float sample) { return sample != 0.0F; });
        return view.dataSize >= 48000 * 8 / 2 && view.samples.end() - sounding >= 4800 * 2;
    });
    ASSERT_TRUE(grew);
    EXPECT_NEAR(loudest, 0.5F * 0.7071F, 0.02F);
}

// The frame after the last sample that is not silence, or 0.
std::size_t endOfSound(const std::vector<float>& samples) {
    const auto last =
        std::find_if(samples.rbegin(), samples.rend(), [](float sample) { return sample != 0.0F; });
    return static_cast<std::size_t>(samples.rend() - last + 1) / 2;
}

// The loudest sample of frames [first, last).
float peakBetween(const std::vector<float>& samples, std::size_t first, std::size_t last) {
    float loudest = 0.0F;
    for (std::size_t sample = first * 2; sample < last * 2 && sample < samples.size(); ++sample) {
        loudest = std::max(loudest, std::abs(samples[sample]));
    }
    return loudest;
}

struct Quit {
    const char* name;
    std::function<void()> quit;
    int status;
};

void PrintTo(const Quit& quit, std::ostream* out) {
    *out << quit.name;
}

class QuitWhileSounding : public ::testing::TestWithParam<Quit> {};

// However the process ends on its own, a sound that plays is faded out before the output closes:
// the recording ends in silence, reached along a fall of a few hundredths of a second from the
// sine's full level, never with a step from it.
TEST_P(QuitWhileSounding, TheRecordingFadesToSilenceBeforeTheOutputCloses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process of the death test runs this test again from its start: it keeps the
    // parent's file, and so records where the parent reads.
    const std::string wav = testing_support::temporaryRoot() + "/quit.wav";
    setenv("MORVELLA_AUDIO_FILE", wav.c_str(), 0);
    const std::string recording = std::getenv("MORVELLA_AUDIO_FILE");
    EXPECT_EXIT(
        {
            AudioSession::sharedInstance().setCategoryPlayback();
            const std::string file = testing_support::temporaryRoot() + "/long.mp3";
            testing_support::writeSineMp3(file, {48000 * 20, 48000, 1000.0, 0.5F});
            auto player = AudioPlayer::open(file).player;
            player->play();
            // A tenth of a second of the sine recorded, wherever in the file it began.
            eventually([&] {
                const std::vector<float> samples = readWav(recording).samples;
                const auto sounding = std::find_if(samples.begin(), samples.end(),
                                                   [](float sample) { return sample != 0.0F; });
                return samples.end() - sounding >= 4800 * 2;
            });
            GetParam().quit();
        },
        testing::ExitedWithCode(GetParam().status), "");

    const std::vector<float> samples = readWav(recording).samples;
    const std::size_t end = endOfSound(samples);
    const float full = 0.5F * 0.7071F;
    ASSERT_GT(end, 4800U) << "no sound recorded";
    // The output closed only after the silence that lets a device play out the fade's tail.
    EXPECT_GE(samples.size() / 2 - end, 48000 * 40 / 1000) << "too little silence after the fade";
    // At full level 40 ms before the sound ended, then falling 5 ms by 5 ms to almost nothing.
    const std::size_t fiveMs = 240;
    EXPECT_NEAR(peakBetween(samples, end - 9 * fiveMs, end - 8 * fiveMs), full, 0.02F);
    // Before the fade begins the sine's peaks differ by its decoding's rounding; each 5 ms of the
    // fade takes far more off than this allowance.
    const float rounding = 1e-3F * full;
    for (std::size_t window = 7; window >= 1; --window) {
        EXPECT_LE(peakBetween(samples, end - window * fiveMs, end - (window - 1) * fiveMs),
                  peakBetween(samples, end - (window + 1) * fiveMs, end - window * fiveMs) +
                      rounding)
            << "rises again " << window * 5 << " ms before the end of the sound";
    }
    EXPECT_LT(peakBetween(samples, end - fiveMs, end), 0.1F * full)
        << "the last 5 ms of sound are still loud";
}

INSTANTIATE_TEST_SUITE_P(
    Quits, QuitWhileSounding,
    ::testing::Values(Quit{"Exit", [] { std::exit(0); }, 0},
                      Quit{"FatalError", [] { core::fatalError("broken"); }, 70},
                      Quit{"FatalErrorOnAnotherThread",
                           [] { std::thread([] { core::fatalError("broken"); }).join(); }, 70}),
    [](const auto& quit) { return std::string(quit.param.name); });

} // namespace
