// The analysis helper judges the pad files, so it is checked first on signals whose answers are
// known.

#include "Levels.h"
#include "Mp3Decoding.h"
#include "PowerSpectrum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace sounds {
namespace {

// Stereo audio at 48 kHz from a function of time, the same in both channels.
template <typename Signal> DecodedAudio synthesise(double seconds, Signal signal) {
    DecodedAudio audio;
    audio.sampleRate = 48000;
    audio.channels = 2;
    // The frame count truncates toward zero: 20 s gives 960000 frames, hence 1920000 interleaved
    // samples.
    const auto frames = static_cast<std::size_t>(seconds * 48000.0);
    audio.samples.resize(2 * frames);
    for (std::size_t n = 0; n < frames; ++n) {
        const auto value = static_cast<float>(signal(static_cast<double>(n) / 48000.0));
        audio.samples[2 * n] = value;
        audio.samples[2 * n + 1] = value;
    }
    return audio;
}

double sine(double hz, double seconds) {
    return std::sin(2.0 * std::numbers::pi * hz * seconds);
}

// Amplitude 0.1 gives 20 log10(0.1) = -20. The silent last 10 s fall below the -70 LUFS gate, so
// they do not lower the result.
TEST(SoundAnalysis, LoudnessOfAReferenceSineFollowsBs1770) {
    // A 997 Hz sine of amplitude A in both channels reads 20 log10(A) LUFS; silence is gated out.
    const DecodedAudio audio =
        synthesise(20.0, [](double t) { return t < 10.0 ? 0.1 * sine(997.0, t) : 0.0; });
    EXPECT_NEAR(integratedLoudness(audio), -20.0, 0.1);
    EXPECT_NEAR(peakDbfs(audio), -20.0, 0.01);
    // From frame 720000 (15 s) the signal is zero, and peakDbfs floors silence at 1e-12, about
    // -240 dBFS.
    EXPECT_LT(peakDbfs(audio, 15 * 48000), -200.0);
}

TEST(SoundAnalysis, FindsThePitchClassAndTheTuningOfAHarmonicTone) {
    struct Case {
        double midi;
        std::size_t pitchClass; // from A
    };
    // Pitch classes count semitones up from A modulo 12: MIDI 48 is 9 below A at 57, which gives
    // (48 - 57) mod 12 = 3.
    for (const Case c : {Case{48.05, 3}, Case{57.0, 0}, Case{40.97, 8}}) { // C3 +5c, A3, G#2 -3c
        // Equal temperament from MIDI 69 at 440 Hz, so MIDI 57 gives 220 Hz.
        const double hz = 440.0 * std::pow(2.0, (c.midi - 69.0) / 12.0);
        const DecodedAudio audio = synthesise(6.0, [hz](double t) {
            return 0.3 * sine(hz, t) + 0.2 * sine(2 * hz, t) + 0.15 * sine(3 * hz, t);
        });
        const PowerSpectrum spectrum = PowerSpectrum::of(audio, 0, 6 * 48000, 1 << 17);
        const auto chroma = spectrum.chroma();
        EXPECT_EQ(std::max_element(chroma.begin(), chroma.end()) - chroma.begin(),
                  static_cast<long>(c.pitchClass))
            << c.midi;
        // The nearest whole note is the reference, so 48.05 should read +5 cents and 40.97 should
        // read -3 cents.
        const double nominal = 440.0 * std::pow(2.0, (std::round(c.midi) - 69.0) / 12.0);
        const double cents = 1200.0 * std::log2(spectrum.centroidNear(nominal, 40.0) / nominal);
        EXPECT_NEAR(cents, 100.0 * (c.midi - std::round(c.midi)), 0.5) << c.midi;
    }
}

TEST(SoundAnalysis, TellsAClickFromASmoothSignal) {
    const auto tone = [](double t) {
        return 0.3 * sine(220.0, t) + 0.05 * sine(1500.0, t);
    };
    const DecodedAudio smooth = synthesise(2.0, tone);
    // Neighbouring steps of a smooth tone are similar, so the worst ratio stays small.
    EXPECT_LT(worstJump(smooth).ratio, 3.0);

    // A step of 0.2 half-way: within the signal's range, far beyond its steps.
    const DecodedAudio clicked =
        synthesise(2.0, [&](double t) { return tone(t) + (t >= 1.0 ? 0.2 : 0.0); });
    const Jump jump = worstJump(clicked);
    EXPECT_GT(jump.ratio, 12.0);
    // The step lands at t = 1 s, which is frame 48000.
    EXPECT_NEAR(static_cast<double>(jump.frame), 48000.0, 1.0);
}

TEST(SoundAnalysis, MeasuresChannelBalanceAndCorrelation) {
    // Identical channels give equal power and a correlation of 1.
    DecodedAudio audio = synthesise(1.0, [](double t) { return sine(440.0, t); });
    EXPECT_NEAR(channelBalanceDb(audio), 0.0, 1e-9);
    EXPECT_NEAR(channelCorrelation(audio, 0, audio.frames()), 1.0, 1e-9);
    for (std::size_t n = 0; n < audio.frames(); ++n) {
        // Shifting the right channel by a quarter period makes it a cosine against the left sine,
        // so their products sum to about zero.
        audio.samples[2 * n + 1] =
            static_cast<float>(sine(440.0, static_cast<double>(n) / 48000.0 + 0.25 / 440.0));
    }
    EXPECT_NEAR(channelCorrelation(audio, 0, audio.frames()), 0.0, 1e-3);
    for (std::size_t n = 0; n < audio.frames(); ++n) {
        // Halving the right channel cuts its power by 20 log10(2), so left over right reads 6.02
        // dB.
        audio.samples[2 * n + 1] *= 0.5F;
    }
    EXPECT_NEAR(channelBalanceDb(audio), 6.02, 0.01);
}

TEST(SoundAnalysis, DecodingAFileThatIsNotAnMp3Fails) {
    // A text file from the build directory fails to decode and a missing file fails to open; both
    // reach decodeMp3's runtime_error.
    EXPECT_THROW(decodeMp3(std::string(MORVELLA_TEST_BINARY_DIR) + "/CMakeCache.txt"),
                 std::runtime_error);
    EXPECT_THROW(decodeMp3("/nonexistent/pad.mp3"), std::runtime_error);
}

} // namespace
} // namespace sounds
