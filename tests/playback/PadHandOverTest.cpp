// What a listener hears when one pad hands over to the next: a key change, a patch change and a
// loop restart, rendered from the real pad files at the slowest, default and fastest paces.

#include "Levels.h"
#include "PlaybackFixture.h"
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace morvella {
namespace {

using morvella::test::Playback;

constexpr double stepSeconds = 0.01;

// The mix's level in dB over 1 s windows every 0.1 s whose centres lie in [from, to] seconds.
std::vector<double> windowLevels(const std::vector<float>& mix, double from, double to) {
    std::vector<double> levels;
    const int rate = audio::OfflineOutput::sampleRate();
    for (double centre = from; centre <= to; centre += 0.1) {
        const auto first = static_cast<std::size_t>((centre - 0.5) * rate);
        const auto last = std::min(static_cast<std::size_t>((centre + 0.5) * rate), mix.size() / 2);
        double sum = 0;
        for (std::size_t i = 2 * first; i < 2 * last; ++i)
            sum += static_cast<double>(mix[i]) * mix[i];
        levels.push_back(10 * std::log10(sum / static_cast<double>(2 * (last - first)) + 1e-20));
    }
    return levels;
}

// A pad's normal low: the 5th percentile of its steady windows between two changes.
double normalLow(const std::vector<float>& mix, double from, double to) {
    auto levels = windowLevels(mix, from + 0.5, to - 0.5);
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 20),
                     levels.end());
    return levels[levels.size() / 20];
}

class PadHandOver : public Playback, public ::testing::WithParamInterface<float> {};

TEST_P(PadHandOver, KeyPatchAndLoopChangesKeepTheLevelAndLetTheOldCopyFadeInsideItsFile) {
    const float crossfade = GetParam();
    const double fade = 100.0 * crossfade;
    const double keyAt = fade + 10;
    const double patchAt = keyAt + fade + 10;
    const double restartAt = patchAt + 60 - std::max(4.0, fade);
    users.setCrossfade(crossfade);
    audio::OfflineOutput::clearRendered();

    std::shared_ptr<OstraPlayer> sounding;
    std::vector<std::shared_ptr<OstraPlayer>> leaving;
    double cutShortAt = -1;
    double seconds = 0;
    const auto runUntil = [&](double end) {
        for (; seconds < end - stepSeconds / 2; seconds += stepSeconds) {
            if (!listed().empty() && listed().front() != sounding) {
                if (sounding)
                    leaving.push_back(sounding);
                sounding = listed().front();
            }
            advance(stepSeconds);
            // At the slower paces the last step of a fade-out is due at the very end of the file
            // (the lead equals the fade), so either may come first by a rounding of the clock.
            for (const auto& copy : leaving) {
                if (cutShortAt < 0 && copy->player->volume() > 0.015f && !copy->player->isPlaying())
                    cutShortAt = seconds;
            }
        }
    };
    selection.setCurrentPatch(patch(0));
    selection.selectKey("C");
    runUntil(keyAt);
    selection.selectKey("D");
    runUntil(patchAt);
    selection.selectPatch(patch(1));
    runUntil(restartAt + fade + 3);

    ASSERT_EQ(leaving.size(), 3u) << "a key change, a patch change and one restart";
    EXPECT_LT(cutShortAt, 0) << "a copy's file ended before its fade-out's last step, at "
                             << cutShortAt << " s";
    for (const auto& copy : leaving)
        EXPECT_EQ(std::lround(copy->player->volume() * 100), 0) << "its fade-out completed";

    const auto& mix = audio::OfflineOutput::rendered();
    const double lowC = normalLow(mix, fade, keyAt);
    const double lowD = normalLow(mix, keyAt + fade, patchAt);
    const double lowNewPatch = normalLow(mix, patchAt + fade, restartAt);
    const struct {
        const char* change;
        double at;
        double low;
    } changes[] = {{"key change", keyAt, std::min(lowC, lowD)},
                   {"patch change", patchAt, std::min(lowD, lowNewPatch)},
                   {"loop restart", restartAt, lowNewPatch}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        const auto levels = windowLevels(mix, change.at, change.at + fade);
        EXPECT_GE(*std::min_element(levels.begin(), levels.end()), change.low - 1.0);
    }

    // No step of any fade, and no copy leaving the mix, is heard as a click.
    const sounds::DecodedAudio rendered{audio::OfflineOutput::sampleRate(), 2, -1, mix};
    const sounds::Jump jump = sounds::worstJump(rendered);
    EXPECT_LT(jump.ratio, 12.0) << "a click at "
                                << static_cast<double>(jump.frame) /
                                       audio::OfflineOutput::sampleRate()
                                << " s";
}

std::string paceName(const ::testing::TestParamInfo<float>& info) {
    return "crossfade" + std::to_string(std::lround(info.param * 100));
}

INSTANTIATE_TEST_SUITE_P(Paces, PadHandOver, ::testing::Values(0.03f, 0.07f, 0.15f), paceName);

} // namespace
} // namespace morvella
