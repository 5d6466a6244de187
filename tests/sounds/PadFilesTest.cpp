// Every generated pad file, checked as a musician would use it: the right length, in its key and
// in tune, at the one level, clean and full from its first sample to its last few milliseconds.

#include "Levels.h"
#include "Mp3Decoding.h"
#include "PadCatalogue.h"
#include "PowerSpectrum.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace sounds {
namespace {

constexpr std::size_t kFftSize = 1 << 17; // 0.37 Hz bins: a semitone is 9 bins even at 55 Hz

// The average spectrum of three 8-second windows spread over the file (the pads move slowly,
// so one window could catch a passing filter peak).
PowerSpectrum spectrumOf(const DecodedAudio& audio) {
    PowerSpectrum sum;
    for (const double startSeconds : {6.0, 26.0, 46.0}) {
        const PowerSpectrum window = PowerSpectrum::of(
            audio, static_cast<std::size_t>(startSeconds * kSampleRate), 8 * kSampleRate, kFftSize);
        if (sum.power.empty()) {
            sum = window;
        } else {
            for (std::size_t bin = 0; bin < sum.power.size(); ++bin) {
                sum.power[bin] += window.power[bin];
            }
        }
    }
    return sum;
}

class PadFile : public testing::TestWithParam<std::string_view> {};

TEST_P(PadFile, EveryKeyHasTheLengthLevelAndShapeOfAPad) {
    for (std::size_t key = 0; key < kKeyNames.size(); ++key) {
        SCOPED_TRACE(padPath(GetParam(), key));
        const DecodedAudio audio = decodeMp3(padPath(GetParam(), key));
        ASSERT_EQ(audio.sampleRate, kSampleRate);
        ASSERT_EQ(audio.channels, 2);
        // Gapless: what the decoder reports and what it delivers are the made length exactly.
        EXPECT_EQ(audio.reportedFrames, static_cast<long long>(kFrames));
        ASSERT_EQ(audio.frames(), kFrames);

        EXPECT_NEAR(integratedLoudness(audio), kTargetLufs, 1.0);
        // Two copies crossing at equal power add up to at most 3 dB more, even panned hard to
        // one side: still under the mix limiter's -1 dBFS, which then never touches them.
        EXPECT_LE(peakDbfs(audio), -4.0);
        // At full level from the start to the last moments (the player fades it in, and fades a
        // copy out well before its end), then down to silence over its last tens of ms.
        const double steadyDbfs = rmsDbfs(audio, 20 * kSampleRate, 20 * kSampleRate);
        EXPECT_NEAR(rmsDbfs(audio, 0, kSampleRate), steadyDbfs, 6.0);
        EXPECT_NEAR(rmsDbfs(audio, kFrames - kSampleRate * 21 / 20, kSampleRate), steadyDbfs, 6.0);
        EXPECT_LT(peakDbfs(audio, kFrames - kSampleRate / 500), -40.0);
        const Jump jump = worstJump(audio);
        EXPECT_LT(jump.ratio, 12.0)
            << "a click at " << static_cast<double>(jump.frame) / kSampleRate << " s";
        // Centred, and wide rather than mono.
        EXPECT_NEAR(channelBalanceDb(audio), 0.0, 1.0);
        EXPECT_LT(channelCorrelation(audio, 20 * kSampleRate, 10 * kSampleRate), 0.9);
    }
}

TEST_P(PadFile, EveryKeyIsCentredOnItsRootAndInTune) {
    for (std::size_t key = 0; key < kKeyNames.size(); ++key) {
        SCOPED_TRACE(padPath(GetParam(), key));
        const DecodedAudio audio = decodeMp3(padPath(GetParam(), key));
        ASSERT_EQ(audio.frames(), kFrames);
        const PowerSpectrum spectrum = spectrumOf(audio);

        const auto chroma = spectrum.chroma();
        EXPECT_EQ(static_cast<std::size_t>(std::max_element(chroma.begin(), chroma.end()) -
                                           chroma.begin()),
                  key);

        // The root's partials in every octave where it sounds (within 10 dB of its strongest)
        // sit within 10 cents of equal temperament.
        std::vector<double> roots;
        for (int octave = -3; octave <= 3; ++octave) {
            const double hz = keyHz(key) * std::pow(2.0, octave);
            if (hz >= 40.0 && hz <= 4000.0) {
                roots.push_back(hz);
            }
        }
        double strongest = 0.0;
        for (const double hz : roots) {
            strongest = std::max(strongest, spectrum.powerNear(hz, 40.0));
        }
        for (const double hz : roots) {
            if (spectrum.powerNear(hz, 40.0) >= 0.1 * strongest) {
                const double cents = 1200.0 * std::log2(spectrum.centroidNear(hz, 40.0) / hz);
                EXPECT_NEAR(cents, 0.0, 10.0) << "root partial at " << hz << " Hz";
            }
        }
    }
}

std::string patchName(const testing::TestParamInfo<std::string_view>& info) {
    return std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Patches, PadFile, testing::ValuesIn(kPatchNames), patchName);

} // namespace
} // namespace sounds
