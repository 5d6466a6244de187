// The decoder thread sleeps without a timeout, so each reason for a round must wake it: a ring
// that the mixer has drained by a refill's worth, a voice added, a voice removed. A missed wake
// leaves it asleep for good, which these tests see as a condition that never comes (the bound only
// ends a test that would otherwise hang; nothing here depends on how fast the machine is).
#include "platform/audio/detail/DecodeService.h"

#include "Eventually.h"
#include "platform/audio/detail/Mixer.h"
#include "platform/audio/detail/Voice.h"
#include "support/SineMp3.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using audio::Voice;
using audio_tests::eventually;

std::unique_ptr<Voice> openSine(const std::string& name, std::int64_t frames, int sampleRate) {
    const std::string file = testing_support::temporaryRoot() + "/" + name;
    testing_support::writeSineMp3(file, {frames, sampleRate});
    auto opened = Voice::open(file);
    EXPECT_TRUE(opened.voice) << opened.error;
    return std::move(opened.voice);
}

// Full as the decoder leaves a ring: less room than one more chunk.
bool isTopped(const Voice& voice) {
    return voice.isFullyDecoded() ||
           voice.framesBuffered() + Voice::decodeChunkFrames > Voice::ringFrames;
}

struct DecodingFixture : testing::Test {
    DecodingFixture() {
        decoder.startThread();
        mixer.setRefillSignal(&decoder.refillSignal());
    }
    audio::DecodeService decoder;
    audio::Mixer mixer;
};

// The mixer plays two voices through, one resampled, as fast as this thread can render, waiting
// whenever either holds less than a buffer: every refill it needs must come from a wake.
TEST_F(DecodingFixture, DecoderRefillsEachRingTheMixerDrains) {
    std::vector<std::unique_ptr<Voice>> voices;
    voices.push_back(openSine("native.mp3", 6 * Voice::ringFrames, 48000));
    voices.push_back(openSine("resampled.mp3", 5 * 44100, 44100));
    for (auto& voice : voices) {
        ASSERT_NE(voice, nullptr);
        decoder.add(voice.get());
        ASSERT_TRUE(mixer.submit(voice.get()));
    }
    constexpr std::size_t blockFrames = 480;
    std::vector<float> block(blockFrames * 2);
    auto canRender = [&] {
        return std::all_of(voices.begin(), voices.end(), [](const auto& voice) {
            return voice->isFullyDecoded() || voice->framesBuffered() >= blockFrames;
        });
    };
    std::size_t rendered = 0;
    while (!std::all_of(voices.begin(), voices.end(),
                        [](const auto& voice) { return voice->hasEnded(); })) {
        ASSERT_TRUE(eventually(canRender))
            << "the decoder was not woken after " << rendered << " frames";
        mixer.render(block.data(), blockFrames);
        rendered += blockFrames;
    }
    for (auto& voice : voices) {
        EXPECT_EQ(voice->framesPlayed(), voice->lengthFrames());
        decoder.remove(voice.get());
        voice->release();
    }
    EXPECT_TRUE(eventually([&] {
        return std::all_of(voices.begin(), voices.end(), [](const auto& voice) {
            return voice->decoderDone.load(std::memory_order_acquire);
        });
    }));
    decoder.stopThread(); // before the voices are freed
}

// With its rings full the decoder sleeps until a voice comes or goes.
TEST_F(DecodingFixture, AddingAndRemovingAVoiceWakeTheDecoder) {
    auto first = openSine("first.mp3", 4 * Voice::ringFrames, 48000);
    ASSERT_NE(first, nullptr);
    ASSERT_LT(first->framesBuffered(), Voice::ringFrames / 2) << "open() fills only the start";
    decoder.add(first.get());
    EXPECT_TRUE(eventually([&] { return isTopped(*first); }));

    auto second = openSine("second.mp3", 4 * Voice::ringFrames, 48000);
    ASSERT_NE(second, nullptr);
    decoder.add(second.get());
    EXPECT_TRUE(eventually([&] { return isTopped(*second); }));

    decoder.remove(first.get());
    EXPECT_TRUE(eventually([&] { return first->decoderDone.load(std::memory_order_acquire); }));
    decoder.remove(second.get());
    EXPECT_TRUE(eventually([&] { return second->decoderDone.load(std::memory_order_acquire); }));
}

} // namespace
