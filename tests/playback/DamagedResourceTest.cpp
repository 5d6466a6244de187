#include "PlaybackFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <random>

namespace morvella {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string randomBytes(std::size_t count) {
    std::mt19937 generator(12);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Pad A of the first patch damaged in the app's own resources; pad D is a good file.
class DamagedResource : public test::Playback {
protected:
    void SetUp() override {
        ownAudioFiles = {{"Ambrel_D", 6.0}};
        Playback::SetUp();
        damagedPath = *core::Bundle::main().pathForResource("Ambrel_D", "mp3");
        damagedPath.replace(damagedPath.rfind("Ambrel_D"), 8, "Ambrel_A");
    }

    void damage(const std::string& bytes) const {
        std::ofstream(damagedPath, std::ios::binary | std::ios::trunc) << bytes;
    }

    // After the damaged pad, another key of the same patch sounds as usual.
    void expectTheNextKeyPlays() {
        selection.selectKey("D");
        ASSERT_EQ(listed().size(), 1u);
        ASSERT_TRUE(listed().front()->player);
        advance(1.0);
        EXPECT_TRUE(listed().front()->player->isPlaying());
        EXPECT_NEAR(listed().front()->player->currentTime(), 1.0, 0.05);
    }

    std::string damagedPath;
};

TEST_F(DamagedResource, AFileThatCannotBeDecodedSilencesItsPadOnly) {
    const std::string pad = readBytes(testing_support::resourceRoot() + "/audio/Ambrel_A.mp3");
    ASSERT_GT(pad.size(), 1000u);
    const std::string png = readBytes(testing_support::resourceRoot() + "/images/A_Off.png");
    ASSERT_FALSE(png.empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"empty", ""},
                          {"cut to a few bytes", pad.substr(0, 10)},
                          {"a picture", png},
                          {"random bytes", randomBytes(64 * 1024)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        damage(c.bytes);
        selection.selectPatch(patch(0));
        core::ConsoleCapture console;
        selection.selectKey("A");

        EXPECT_EQ(selection.currentKey(), "A");
        ASSERT_EQ(listed().size(), 1u);
        EXPECT_FALSE(listed().front()->player);
        // One line names the file and what the decoder found wrong with it.
        const std::string named = "Silent pad Ambrel_A: " + damagedPath + ": ";
        std::vector<std::string> padLines;
        std::ranges::copy_if(console.lines(), std::back_inserter(padLines),
                             [](const std::string& line) { return line.starts_with("Silent"); });
        ASSERT_EQ(padLines.size(), 1u);
        EXPECT_THAT(padLines[0], StartsWith(named));
        EXPECT_GT(padLines[0].size(), named.size());
        advance(1.0);
        expectTheNextKeyPlays();
    }
}

TEST_F(DamagedResource, AFileCutInTheMiddlePlaysWhatItHoldsAndThenFallsSilent) {
    const std::string pad = readBytes(testing_support::resourceRoot() + "/audio/Ambrel_A.mp3");
    damage(pad.substr(0, pad.size() / 8));
    selection.selectPatch(patch(0));
    selection.selectKey("A");
    ASSERT_EQ(listed().size(), 1u);
    const auto cut = listed().front();
    ASSERT_TRUE(cut->player);

    advance(3.0);
    EXPECT_TRUE(cut->player->isPlaying());
    // An eighth of the file holds a few seconds; the rest is silence, and the loop manager does
    // not restart a pad that no longer plays.
    advance(cut->player->duration() / 4);
    EXPECT_FALSE(cut->player->isPlaying());
    EXPECT_LT(cut->player->currentTime(), cut->player->duration() / 4);
    EXPECT_EQ(listed().front(), cut);
    expectTheNextKeyPlays();
}

} // namespace
} // namespace morvella
