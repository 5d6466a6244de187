// The recording analysis of the end-to-end tests, on recordings made here the way the app's mixer
// makes them, with the timing faults of a busy machine: a first fade step seconds late, steps
// that come unevenly.

#include "e2e/PadMatch.h"

#include "catalogue/CatalogueNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace e2e {
namespace {

const std::string resources = MORVELLA_TEST_RESOURCES;

struct FadeIn {
    double startSeconds;     // where the pad's first frame lands in the recording
    double firstStepSeconds; // how long its volume stays 0 after that
    double stepSeconds;      // the usual time between steps, each jittered by up to half of it
};

// A recording of `pad` fading in from volume 0 to 1 in 100 steps, panned to the centre, then held
// for two seconds.
Recording fadedIn(const std::vector<float>& pad, const FadeIn& fade, unsigned seed) {
    constexpr int rate = 48000;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.5, 1.5);
    const auto start = static_cast<std::size_t>(fade.startSeconds * rate);
    std::vector<std::size_t> steps{start + static_cast<std::size_t>(fade.firstStepSeconds * rate)};
    while (steps.size() < 100)
        steps.push_back(steps.back() +
                        static_cast<std::size_t>(fade.stepSeconds * jitter(random) * rate));
    Recording recording{rate, std::vector<float>(2 * (steps.back() + 2 * rate))};
    const float centre = static_cast<float>(std::sin(std::numbers::pi / 4));
    std::size_t taken = 0;
    for (std::size_t frame = start; 2 * frame < recording.samples.size(); ++frame) {
        while (taken < steps.size() && steps[taken] <= frame)
            ++taken;
        const double volume = static_cast<double>(taken) / 100;
        const auto gain = static_cast<float>(std::sin(volume * std::numbers::pi / 2)) * centre;
        for (std::size_t channel = 0; channel < 2; ++channel)
            recording.samples[2 * frame + channel] = gain * pad[2 * (frame - start) + channel];
    }
    return recording;
}

TEST(PadMatch, FindsThePadWhereverItsFadeInLandedAndTellsItFromAnother) {
    const std::string patch(morvella::catalogue::patchNames[0]);
    const auto padInC = decodeForMixer(resources + "/audio/" + patch + "_C.mp3", 48000);
    const auto padInD = decodeForMixer(resources + "/audio/" + patch + "_D.mp3", 48000);
    const FadeIn fades[] = {
        {0.3, 0.07, 0.07}, // an idle machine
        {2.0, 2.6, 0.07},  // the first step a few seconds late
        {6.0, 0.3, 0.15},  // the slowest pace, steps late by up to half of it
    };
    unsigned seed = 1;
    for (const FadeIn& fade : fades) {
        SCOPED_TRACE(testing::Message() << "start " << fade.startSeconds << " s, first step after "
                                        << fade.firstStepSeconds << " s");
        const Recording recording = fadedIn(padInC, fade, seed++);
        const auto start = findPadStart(recording, padInC);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(*start, static_cast<std::size_t>(fade.startSeconds * 48000));
        EXPECT_GT(shapeMatch(recording, padInC, *start), 0.99);
        const auto startInD = findPadStart(recording, padInD);
        EXPECT_LT(startInD ? shapeMatch(recording, padInD, *startInD) : 0, 0.5);
        const std::size_t end = recording.samples.size() / 2;
        EXPECT_NEAR(gainBetween(recording, padInC, *start, end - 24000, end),
                    std::sin(std::numbers::pi / 4), 1e-4);
    }
}

TEST(PadMatch, ASilentRecordingHoldsNoPad) {
    const Recording silence{48000, std::vector<float>(2 * 48000 * 3)};
    EXPECT_FALSE(findPadStart(silence, std::vector<float>(2 * 48000 * 10, 0.5F)).has_value());
}

} // namespace
} // namespace e2e
