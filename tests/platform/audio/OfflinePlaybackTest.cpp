/*
 * Tests playback through an offline output driven by a virtual clock, so every rendered frame
 * follows from the test's own calls. Each test writes a sine MP3 (or opens bundled pad files),
 * opens an AudioPlayer on it, sets volume or pan and plays, then advances virtual time and
 * inspects the interleaved stereo that OfflineOutput has collected. SetUp must run first: it makes
 * time move only through advance(), installs the offline output, and clears what earlier players
 * left, so frame 0 of the buffer is the start of this test. rendered() turns seconds into frame
 * indices at the output rate and pulls one channel out with channel() from SignalChecks.h.
 */
#include "SignalChecks.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/RunLoop.h"
#include "support/SineMp3.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

using audio::AudioPlayer;
using audio::OfflineOutput;
using namespace audio_testing;
using namespace testing_support;

namespace {

// Output rate of the offline mix: every seconds-to-frames conversion and the outputFrames column
// below assume 48000 frames a second.
constexpr int rate = 48000;
// Amplitude of most test sines, half of full scale; expected levels below are this times a gain.
constexpr double ampl = 0.5;

class OfflinePlayback : public testing::Test {
protected:
    void SetUp() override {
        // Time now moves only when advance() is called, so positions and frame counts depend on
        // nothing but the test's own steps.
        core::RunLoop::useVirtualClock();
        OfflineOutput::install();
        advance(0.02); // players of an earlier test in this process finish their fade-out
        // Cleared after the 20 ms advance, so the tail of an earlier test's fade is not counted as
        // this test's sound.
        OfflineOutput::clearRendered();
    }

    static std::string path(const std::string& name) {
        return testing_support::temporaryRoot() + "/" + name;
    }

    static std::string sineFile(const std::string& name, const Sine& sine) {
        const std::string file = path(name);
        writeSineMp3(file, sine);
        return file;
    }

    // EXPECT, not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value; callers ASSERT on the returned pointer instead.
    static std::shared_ptr<AudioPlayer> openOrFail(const std::string& file) {
        auto opened = AudioPlayer::open(file);
        EXPECT_EQ(opened.error, "");
        return opened.player;
    }

    static void advance(double seconds) { core::RunLoop::main().advance(seconds); }

    // Frames of one channel rendered since the last clear.
    static std::vector<float> rendered(int which, double fromSeconds, double toSeconds) {
        // llround, not truncation, so 0.3 s gives frame 14400 even if 0.3 * 48000 comes out a hair
        // below it; 0.05 to 0.3 s yields frames 2400 to 14399, 12000 samples.
        return channel(OfflineOutput::rendered(), which,
                       static_cast<std::size_t>(std::llround(fromSeconds * rate)),
                       static_cast<std::size_t>(std::llround(toSeconds * rate)));
    }
};

TEST_F(OfflinePlayback, OpenReportsMissingAndUndecodableFiles) {
    // Fixed seed, so the noise bytes are the same on every run.
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    const struct {
        const char* name;
        std::string contents;
        bool create;
    } cases[] = {
        {"missing.mp3", "", false},
        {"empty.mp3", "", true},
        {"text.mp3", "This is a text file, not sound.\n", true},
        {"noise.mp3", noise, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string file = path(testCase.name);
        if (testCase.create) {
            // The temporary stream is flushed and closed at the end of this statement, before
            // open() reads the file.
            std::ofstream(file, std::ios::binary) << testCase.contents;
        }
        const auto opened = AudioPlayer::open(file);
        EXPECT_EQ(opened.player, nullptr);
        // For every case, the error must name the full path it failed on.
        EXPECT_NE(opened.error.find(file), std::string::npos) << opened.error;
    }
}

// The length comes from the gapless tag, also for a file that is resampled and for one whose
// length is not a whole number of output frames; the sound ends on that frame and stays silent.
TEST_F(OfflinePlayback, PlaysExactlyTheFileLengthThenFallsSilent) {
    // outputFrames is frames converted to the 48 kHz output and rounded up: 80001 frames at 32 kHz
    // are 80001 * 3 / 2 = 120001.5, so 120002.
    const struct {
        int sampleRate;
        std::int64_t frames;
        std::int64_t outputFrames;
    } cases[] = {
        {48000, 120000, 120000}, // 2.5 s
        {44100, 110257, 120008}, // 2.500158... s: ceil(110257 * 160 / 147)
        {32000, 80001, 120002},  // 2.50003125 s: ceil(80001 * 3 / 2)
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.sampleRate);
        OfflineOutput::clearRendered();
        auto player = openOrFail(sineFile(
            "length.mp3", {testCase.frames, testCase.sampleRate, 440.0, static_cast<float>(ampl)}));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->duration(), static_cast<double>(testCase.frames) / testCase.sampleRate);
        player->play();
        // One frame short of the converted length, e.g. 119999 / 48000 s in the first case, the
        // player must still be playing; the next frame ends it.
        advance(static_cast<double>(testCase.outputFrames - 1) / rate);
        EXPECT_TRUE(player->isPlaying());
        advance(1.0 / rate);
        EXPECT_FALSE(player->isPlaying());
        // Compared exactly: the end position is the file's duration, not a rounded frame time.
        EXPECT_EQ(player->currentTime(), player->duration());
        advance(0.5);
        EXPECT_FALSE(player->isPlaying());

        // 3.5 s is more than was rendered (about outputFrames + 0.5 s), and channel() stops at the
        // buffer's end, so this takes everything.
        const auto left = rendered(0, 0.0, 3.5);
        const std::span<const float> all(left);
        const auto end = static_cast<std::size_t>(testCase.outputFrames);
        EXPECT_GT(peak(all.subspan(end - 48, 48)), 0.1); // sounding up to the end...
        EXPECT_TRUE(allZero(all.subspan(end)));          // ...and not one frame after it
    }
}

TEST_F(OfflinePlayback, PositionFollowsVirtualTimeToTheFrame) {
    auto player = openOrFail(sineFile("position.mp3", {120000}));
    ASSERT_NE(player, nullptr);
    // The position stays at 0 until play(), whatever time passes before.
    advance(0.123); // time before play() does not count
    EXPECT_EQ(player->currentTime(), 0.0);
    player->play();
    for (int tick = 0; tick < 137; ++tick) {
        advance(0.01);
    }
    // EXPECT_EQ, not NEAR: 137 steps of 0.01 s and then three thirds of a second must land exactly
    // on 1.37 and 2.37, so any drift from adding up the steps fails.
    EXPECT_EQ(player->currentTime(), 1.37);
    for (int third = 0; third < 3; ++third) {
        advance(1.0 / 3.0);
    }
    EXPECT_EQ(player->currentTime(), 2.37);
}

// A volume step is spread over 480 frames, so the sound never jumps: from silence to full, the
// signal stays inside the ramp's envelope and reaches full level when it ends.
TEST_F(OfflinePlayback, VolumeStepIsRampedAcrossTenMilliseconds) {
    auto player = openOrFail(sineFile("ramp.mp3", {96000, rate, 1000.0, static_cast<float>(ampl)}));
    ASSERT_NE(player, nullptr);
    player->setVolume(0.0F);
    // Hard left puts the whole signal on channel 0, the only channel read below.
    player->setPan(-1.0F);
    player->play();
    advance(0.5);
    player->setVolume(1.0F);
    EXPECT_EQ(player->volume(), 1.0F);
    advance(0.1);

    const auto before = rendered(0, 0.0, 0.5);
    EXPECT_TRUE(allZero(before));
    const auto after = rendered(0, 0.5, 0.6);
    const double codecError = 0.02;
    // Frame k may be at most ampl * (k + 1) / 480 plus codec error; frame 239, for example, may
    // reach 0.5 * 240 / 480 + 0.02 = 0.27.
    for (std::size_t frame = 0; frame < 480; ++frame) {
        ASSERT_LE(std::abs(after[frame]), ampl * static_cast<double>(frame + 1) / 480 + codecError)
            << "frame " << frame;
    }
    // Frames 480 to 959 lie past the ramp and must be at full amplitude.
    EXPECT_NEAR(peak(std::span(after).subspan(480, 480)), ampl, 0.03);
}

TEST_F(OfflinePlayback, PanIsConstantPower) {
    const std::string file = sineFile("pan.mp3", {48000, rate, 1000.0, static_cast<float>(ampl)});
    // The expected gains are cos and sin of (pan + 1) * pi / 4: pan 0 gives 0.707 on each side
    // (0.354 at this amplitude), pan 0.5 gives about 0.383 left and 0.924 right.
    const double quarterPi = std::numbers::pi / 4;
    const struct {
        float pan;
        double left;
        double right;
    } cases[] = {
        {-1.0F, 1.0, 0.0},
        {0.0F, std::cos(quarterPi), std::sin(quarterPi)},
        {0.5F, std::cos(1.5 * quarterPi), std::sin(1.5 * quarterPi)},
        {1.0F, 0.0, 1.0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.pan);
        OfflineOutput::clearRendered();
        auto player = openOrFail(file);
        ASSERT_NE(player, nullptr);
        player->setPan(testCase.pan);
        EXPECT_EQ(player->pan(), testCase.pan);
        player->play();
        advance(0.3);
        const double expected[] = {testCase.left, testCase.right};
        for (int which : {0, 1}) {
            const auto samples = rendered(which, 0.05, 0.3);
            // A zero gain must give exact silence, not just a quiet channel.
            if (expected[which] == 0.0) {
                EXPECT_TRUE(allZero(samples)) << "channel " << which;
            } else {
                EXPECT_NEAR(toneAmplitude(samples, 1000.0), ampl * expected[which], 0.01)
                    << "channel " << which;
            }
        }
    }
}

TEST_F(OfflinePlayback, VolumeFollowsAnEqualPowerCurve) {
    const std::string file = sineFile("curve.mp3", {48000, rate, 1000.0, static_cast<float>(ampl)});
    // Expected amplitude is ampl * sin(v * pi / 2): 0.1 gives about 0.078, 0.5 about 0.354, 0.9
    // about 0.494.
    for (const float volume : {0.1F, 0.5F, 0.9F}) {
        SCOPED_TRACE(volume);
        OfflineOutput::clearRendered();
        auto player = openOrFail(file);
        ASSERT_NE(player, nullptr);
        player->setPan(-1.0F);
        player->setVolume(volume);
        player->play();
        advance(0.3);
        // At v and 1 - v two unrelated sounds add up to the power of one at full volume.
        EXPECT_NEAR(toneAmplitude(rendered(0, 0.05, 0.3), 1000.0),
                    ampl * std::sin(volume * std::numbers::pi / 2), 0.005);
    }
}

// Every key of a pad at full volume at once, started 50 ms apart: far more than the mix can carry,
// and still no sample above -1 dBFS.
TEST_F(OfflinePlayback, ADozenPadsAtFullVolumeStayAtOrBelowMinusOneDbfs) {
    // Twelve pads, one per key, each started 50 ms after the previous one.
    std::vector<std::shared_ptr<AudioPlayer>> pads;
    for (const char* key : {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"}) {
        pads.push_back(
            openOrFail(std::string(MORVELLA_TEST_RESOURCES) + "/audio/Ambrel_" + key + ".mp3"));
        ASSERT_NE(pads.back(), nullptr);
        pads.back()->play();
        advance(0.05);
    }
    advance(4.0);
    const double loudest = peak(OfflineOutput::rendered());
    // -1 dBFS is 10^(-1/20), about 0.891; the next line's floor at -1.5 dBFS, about 0.841, shows
    // that the sum really was pushed up against that ceiling.
    EXPECT_LE(loudest, std::pow(10.0, -1.0 / 20));
    EXPECT_GT(loudest, std::pow(10.0, -1.5 / 20)) << "the pads did not overload the mix";
}

TEST_F(OfflinePlayback, TwoPlayersMix) {
    auto low = openOrFail(sineFile("low.mp3", {96000, rate, 440.0, 0.3F}));
    auto high = openOrFail(sineFile("high.mp3", {96000, rate, 1500.0, 0.3F}));
    ASSERT_TRUE(low && high);
    low->setPan(-1.0F);
    high->setPan(-1.0F);
    low->play();
    advance(0.25);
    high->play();
    advance(0.5);
    // Each player counts only its own playing time: low started 0.25 s before high.
    EXPECT_EQ(low->currentTime(), 0.75);
    EXPECT_EQ(high->currentTime(), 0.5);

    const auto alone = rendered(0, 0.0, 0.25);
    EXPECT_NEAR(toneAmplitude(alone, 440.0), 0.3, 0.01);
    // Before high starts, its tone must stay under 1% of the 0.3 level.
    EXPECT_LT(toneAmplitude(alone, 1500.0), 0.003);
    // Read from 0.3 s, 50 ms after high started, up to the end of the rendered span.
    const auto together = rendered(0, 0.3, 0.75);
    EXPECT_NEAR(toneAmplitude(together, 440.0), 0.3, 0.01);
    EXPECT_NEAR(toneAmplitude(together, 1500.0), 0.3, 0.01);
}

TEST_F(OfflinePlayback, ReleasedPlayerFallsSilentWithinOneRamp) {
    auto player =
        openOrFail(sineFile("release.mp3", {96000, rate, 1000.0, static_cast<float>(ampl)}));
    ASSERT_NE(player, nullptr);
    player->play();
    advance(0.2);
    // Drops the last reference while the sound is playing; the mix must fade it out instead of
    // cutting it.
    player.reset();
    advance(0.2);
    const auto fading = rendered(0, 0.2, 0.21);
    for (std::size_t frame = 0; frame < fading.size(); ++frame) {
        // fading holds frames 9600 to 10079; frame k may be at most ampl * (480 - k) / 480 plus
        // codec error, e.g. 0.27 at frame 240.
        ASSERT_LE(std::abs(fading[frame]), ampl * static_cast<double>(480 - frame) / 480 + 0.02)
            << "frame " << frame;
    }
    EXPECT_TRUE(allZero(rendered(0, 0.21, 0.4)));
    EXPECT_TRUE(allZero(rendered(1, 0.21, 0.4)));
}

// Resampling from 44.1 kHz keeps the pitch and adds no audible images: a 15 kHz tone's image
// (44.1 - 15 = 29.1 kHz, folding to 18.9 kHz at 48 kHz) stays far below the tone.
TEST_F(OfflinePlayback, ResampledFileKeepsPitchWithoutImages) {
    const struct {
        double tone;
        double image;
    } cases[] = {{1000.0, 48000.0 - (44100.0 - 1000.0)}, {15000.0, 48000.0 - (44100.0 - 15000.0)}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.tone);
        OfflineOutput::clearRendered();
        auto player = openOrFail(
            sineFile("resampled.mp3", {44100, 44100, testCase.tone, static_cast<float>(ampl)}));
        ASSERT_NE(player, nullptr);
        player->setPan(-1.0F);
        player->play();
        advance(1.0);
        // Frames 4800 to 43199, which leaves out the first and last 0.1 s of the file.
        const auto samples = rendered(0, 0.1, 0.9);
        const double tone = toneAmplitude(samples, testCase.tone);
        EXPECT_NEAR(tone, ampl, 0.02);
        EXPECT_LT(toneAmplitude(samples, testCase.image), tone * 1e-3); // 60 dB down
    }
}

} // namespace
