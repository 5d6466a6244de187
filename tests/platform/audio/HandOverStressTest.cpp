// Two threads hammer each lock-free structure at once; a lost, repeated or reordered item, or an
// item touched after it was handed back, shows up here (and as a data race under ThreadSanitizer:
// configure with -DCMAKE_CXX_FLAGS=-fsanitize=thread and run this program).
// The capacities are tiny so that almost every step meets the other side at a full or empty
// structure or at the wrap. A side that finds nothing to do yields. On a busy machine the two
// threads run at once only now and then, and alone a side moves at most one capacity's worth per
// time slice: the counts are what such a machine gets through well inside the suite's time limit.
#include "platform/audio/detail/FrameRing.h"
#include "platform/audio/detail/Mixer.h"
#include "platform/audio/detail/SpscQueue.h"
#include "platform/audio/detail/Voice.h"
#include "support/SineMp3.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <thread>

namespace {

TEST(HandOver, QueueCarriesEveryValueOnceInOrder) {
    audio::SpscQueue<std::uint64_t> queue(8);
    constexpr std::uint64_t count = 100'000;
    std::thread producer([&] {
        for (std::uint64_t value = 1; value <= count;) {
            if (queue.push(value)) {
                ++value;
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::uint64_t expected = 1;
    while (expected <= count) {
        std::uint64_t value = 0;
        if (queue.pop(value)) {
            ASSERT_EQ(value, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    std::uint64_t extra = 0;
    EXPECT_FALSE(queue.pop(extra));
}

TEST(HandOver, RingCarriesEveryFrameOnceInOrder) {
    audio::FrameRing ring(60); // not a power of two: positions wrap by remainder
    constexpr std::uint32_t count = 200'000;
    // Frame n holds (n, -n) modulo 2^20, exact in a float.
    auto valueOf = [](std::uint32_t frame) {
        return static_cast<float>(frame & 0xfffff);
    };
    std::thread writer([&] {
        std::mt19937 random(1);
        float chunk[2 * 48];
        for (std::uint32_t frame = 0; frame < count;) {
            const auto size =
                std::min(static_cast<std::uint32_t>(1 + random() % 48), count - frame);
            for (std::uint32_t index = 0; index < size; ++index) {
                chunk[2 * index] = valueOf(frame + index);
                chunk[2 * index + 1] = -valueOf(frame + index);
            }
            const auto written = static_cast<std::uint32_t>(ring.write(chunk, size));
            if (written == 0) {
                std::this_thread::yield();
            }
            frame += written;
        }
    });
    std::mt19937 random(2);
    for (std::uint32_t frame = 0; frame < count;) {
        const auto pieces = ring.peek(1 + random() % 48);
        for (const auto& [samples, size] : {std::pair{pieces.first, pieces.firstFrames},
                                            std::pair{pieces.second, pieces.secondFrames}}) {
            for (std::size_t index = 0; index < size; ++index, ++frame) {
                ASSERT_EQ(samples[2 * index], valueOf(frame));
                ASSERT_EQ(samples[2 * index + 1], -valueOf(frame));
            }
        }
        ring.consume(pieces.firstFrames + pieces.secondFrames);
        if (pieces.firstFrames + pieces.secondFrames == 0) {
            std::this_thread::yield();
        }
    }
    writer.join();
    EXPECT_EQ(ring.readableFrames(), 0U);
}

// The main thread hands voices to a mixer rendering on another thread, releases them and frees
// each one as soon as it comes back: every voice comes back exactly once, only after its release.
TEST(HandOver, MixerHandsEachReleasedVoiceBackOnce) {
    const std::string file = testing_support::temporaryRoot() + "/voice.mp3";
    testing_support::writeSineMp3(file, {24000});
    audio::Mixer mixer;
    std::atomic<bool> stop{false};
    std::thread audioThread([&] {
        std::vector<float> buffer(480 * 2);
        while (!stop.load()) {
            mixer.render(buffer.data(), 480);
        }
    });

    std::set<audio::Voice*> released;
    std::vector<std::unique_ptr<audio::Voice>> sounding;
    std::mt19937 random(3);
    int returned = 0;
    auto takeBack = [&] {
        audio::Voice* voice = nullptr;
        while (mixer.takeReleased(voice)) {
            ASSERT_EQ(released.erase(voice), 1U) << "handed back twice or before its release";
            voice->decoderDone = true; // no decoder here
            delete voice;
            ++returned;
        }
    };
    constexpr int voices = 300;
    for (int made = 0; made < voices; ++made) {
        auto opened = audio::Voice::open(file);
        ASSERT_TRUE(opened.voice) << opened.error;
        ASSERT_TRUE(mixer.submit(opened.voice.get()));
        sounding.push_back(std::move(opened.voice));
        if (sounding.size() > 4 || random() % 2 == 0) {
            const auto pick = random() % sounding.size();
            audio::Voice* voice = sounding[pick].release();
            sounding.erase(sounding.begin() + static_cast<std::ptrdiff_t>(pick));
            released.insert(voice);
            voice->release();
        }
        takeBack();
    }
    for (auto& voice : sounding) {
        released.insert(voice.get());
        voice.release()->release();
    }
    sounding.clear();
    while (returned < voices) {
        takeBack();
        std::this_thread::yield();
    }
    stop = true;
    audioThread.join();
    EXPECT_TRUE(released.empty());
}

} // namespace
