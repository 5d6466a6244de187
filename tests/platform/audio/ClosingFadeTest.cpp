#include "platform/audio/detail/ClosingFade.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using audio::ClosingFade;

constexpr int rate = 48000;
const auto fadeFrames = static_cast<std::size_t>(ClosingFade::fadeSeconds * rate);
const auto silenceFrames = static_cast<std::size_t>(ClosingFade::silenceSeconds * rate);

// A full-level stereo tone, its channels apart so that a swapped or skipped channel shows.
std::vector<float> tone(std::size_t frames) {
    std::vector<float> samples(frames * 2);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double phase = 2 * std::numbers::pi * 1000.0 * static_cast<double>(frame) / rate;
        samples[frame * 2] = static_cast<float>(0.9 * std::sin(phase));
        samples[frame * 2 + 1] = static_cast<float>(-0.5 * std::sin(phase));
    }
    return samples;
}

// Runs `samples` through the fade in blocks of `block` frames, as an audio thread would; the
// fade is asked for before the block that holds frame `beginAt`, and `silentAfter` gets the
// number of frames processed when the fade first said it was silent.
std::vector<float> processInBlocks(ClosingFade& fade, std::vector<float> samples, std::size_t block,
                                   std::size_t beginAt, std::size_t* silentAfter = nullptr) {
    const std::size_t frames = samples.size() / 2;
    for (std::size_t frame = 0; frame < frames; frame += block) {
        if (frame <= beginAt && beginAt < frame + block) {
            fade.begin();
        }
        const std::size_t count = std::min(block, frames - frame);
        fade.process(samples.data() + frame * 2, count);
        if (silentAfter != nullptr && *silentAfter == 0 && fade.isSilent()) {
            *silentAfter = frame + count;
        }
    }
    return samples;
}

TEST(ClosingFade, LeavesTheMixExactlyAsItIsUntilAskedFor) {
    ClosingFade fade(rate);
    const std::vector<float> input = tone(4800);
    EXPECT_EQ(processInBlocks(fade, input, 480, input.size()), input);
    EXPECT_FALSE(fade.isSilent());
}

// However the audio thread cuts the stream into blocks, the mix falls from where it was to
// nothing along one smooth curve, from the first block after the request, and stays at nothing.
TEST(ClosingFade, FallsSmoothlyToSilenceWithinItsLengthInBlocksOfAnySize) {
    const std::size_t frames = 480 * 20;
    const std::size_t begunAt = 960; // the fade starts with the block that holds this frame
    const std::vector<float> input = tone(frames);
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{7}, std::size_t{480}, std::size_t{1024}, std::size_t{4096}}) {
        SCOPED_TRACE(block);
        ClosingFade fade(rate);
        std::size_t silentAfter = 0;
        const std::vector<float> output =
            processInBlocks(fade, input, block, begunAt, &silentAfter);
        const std::size_t start = begunAt / block * block;
        // The gain each frame got, from the louder channel.
        std::vector<double> gains;
        for (std::size_t frame = start; frame < frames; ++frame) {
            if (std::abs(input[frame * 2]) > 0.1F) {
                gains.push_back(output[frame * 2] / input[frame * 2]);
                EXPECT_NEAR(output[frame * 2 + 1] / input[frame * 2 + 1], gains.back(), 1e-5)
                    << "both channels alike at frame " << frame;
            }
        }
        for (std::size_t frame = 0; frame < start; ++frame) {
            ASSERT_EQ(output[frame * 2], input[frame * 2]) << "touched before it began: " << frame;
        }
        ASSERT_FALSE(gains.empty());
        EXPECT_GT(gains.front(), 0.99) << "no step down where it begins";
        // Steepest in the middle of a half cosine: pi/2 of the whole fall per fade length.
        const double steepest = std::numbers::pi / 2 / static_cast<double>(fadeFrames);
        for (std::size_t index = 1; index < gains.size(); ++index) {
            ASSERT_LE(gains[index], gains[index - 1] + 1e-6) << "rises again at " << index;
        }
        for (std::size_t frame = start + 1; frame < frames; ++frame) {
            const double before = std::abs(output[frame * 2 - 2]) / 0.9;
            const double now = std::abs(output[frame * 2]) / 0.9;
            // The tone's own change per frame, plus the fade's.
            ASSERT_LE(std::abs(now - before),
                      2 * std::numbers::pi * 1000.0 / rate + steepest + 1e-6)
                << "a step at frame " << frame;
        }
        for (std::size_t frame = start + fadeFrames; frame < frames; ++frame) {
            ASSERT_EQ(output[frame * 2], 0.0F) << "sound after the fade at frame " << frame;
            ASSERT_EQ(output[frame * 2 + 1], 0.0F) << "sound after the fade at frame " << frame;
        }
        // Silent once the fade and the silence after it have been processed, not before.
        EXPECT_GE(silentAfter, start + fadeFrames + silenceFrames);
        EXPECT_LT(silentAfter, start + fadeFrames + silenceFrames + block);
    }
}

// The waiters of a quit: one that nobody renders for gives up at its deadline; several may wait
// at once while the audio thread renders, and each of them sees the end.
TEST(ClosingFade, WaitersReturnWhenTheAudioThreadHasRenderedItOrAtTheirDeadline) {
    using namespace std::chrono_literals;
    ClosingFade fade(rate);
    fade.begin();
    EXPECT_FALSE(fade.waitUntilSilent(std::chrono::steady_clock::now() + 20ms));

    std::atomic<bool> rendering{true};
    std::thread audioThread([&] {
        std::vector<float> block = tone(480);
        while (rendering.load()) {
            fade.process(block.data(), 480);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> waiters;
    std::atomic<int> sawTheEnd{0};
    for (int waiter = 0; waiter < 3; ++waiter) {
        waiters.emplace_back([&] {
            // The bound guards against a hang only.
            if (fade.waitUntilSilent(std::chrono::steady_clock::now() + 20s) && fade.isSilent()) {
                ++sawTheEnd;
            }
        });
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    rendering = false;
    audioThread.join();
    EXPECT_EQ(sawTheEnd.load(), 3);
}

} // namespace
