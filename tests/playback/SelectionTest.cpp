/*
 * Checks what the selection manager posts to its three notification names, and when, relative to
 * pad changes. Each observer records the notification name with the current patch name, key and
 * number of listed pads at the moment of the post. That lets a test see whether a post came before
 * or after the old pad left or the new one started. Remote pause and play are covered too: they
 * save and then restore the patch and key.
 */
#include "PlaybackFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"

#include <gmock/gmock.h>

namespace morvella {
namespace {

using morvella::test::Playback;
using morvella::test::PostRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These are the three notifications a selection change can post; the fixture registers one closure
// per name.
const std::vector<std::string> selectionNames{
    notifications::updateTopBar, notifications::updateMarbles, notifications::updateKeys};

// Records posts together with what the selection and the sound were at each post.
class Observed : public Playback {
protected:
    void SetUp() override {
        Playback::SetUp();
        for (const auto& name : selectionNames) {
            // name is captured by value so each closure labels its own posts; "-" stands for no
            // patch or no key.
            ids.push_back(core::NotificationCenter::defaultCenter().addObserver(name, [this, name] {
                const auto& patch = selection.currentPatch();
                const auto& key = selection.currentKey();
                posts.push_back(name + " " + (patch ? patch->name.get() : "-") + " " +
                                key.value_or("-") + " " + std::to_string(listed().size()));
            }));
        }
    }
    // The closures capture this fixture, so they are removed before it is destroyed and cannot
    // record into a later test.
    void TearDown() override {
        for (auto id : ids)
            core::NotificationCenter::defaultCenter().removeObserver(id);
    }
    std::vector<std::string> posts;
    std::vector<core::NotificationCenter::ObserverId> ids;
};

// Clearing the key posts the top bar and keys. Setting a patch posts the top bar and marbles, and
// setting the same patch again posts both again.
TEST_F(Observed, AssignmentsPostEvenWhenNothingChanges) {
    selection.setCurrentKey(std::nullopt);
    selection.setCurrentPatch(patch(0));
    selection.setCurrentPatch(patch(0));
    EXPECT_THAT(posts, ElementsAre("updateTopBar - - 0", "updateKeys - - 0",
                                   "updateTopBar Ambrel - 0", "updateMarbles Ambrel - 0",
                                   "updateTopBar Ambrel - 0", "updateMarbles Ambrel - 0"));
}

TEST_F(Observed, SelectionOperationsPostInTheirOrder) {
    selection.selectKey("C"); // nothing chosen: nothing at all
    EXPECT_THAT(posts, IsEmpty());
    EXPECT_TRUE(listed().empty());

    selection.selectPatch(patch(0));
    selection.selectKey("C");
    // A key's posts come before its pad starts, so the list size is still 0 when they are made.
    EXPECT_THAT(posts, ElementsAre("updateTopBar Ambrel - 0", "updateMarbles Ambrel - 0",
                                   "updateTopBar Ambrel C 0", "updateKeys Ambrel C 0"));
    ASSERT_EQ(listed().size(), 1u);
    const auto first = listed().front();

    posts.clear();
    selection.selectKey("D"); // posts first, then the old pad fades and the new one starts
    EXPECT_THAT(posts, ElementsAre("updateTopBar Ambrel D 1", "updateKeys Ambrel D 1"));
    EXPECT_EQ(first->destinationVolume, 0.0f);
    EXPECT_EQ(listed().front()->key, "D");

    posts.clear();
    selection.selectPatch(patch(1)); // the first post still shows the previous patch
    EXPECT_THAT(posts, ElementsAre("updateTopBar Ambrel D 1", "updateTopBar Corvane D 1",
                                   "updateMarbles Corvane D 1"));
    // The key stays D across a patch change, and the new pad belongs to the new patch.
    EXPECT_EQ(listed().front()->patch, patch(1));

    posts.clear();
    selection.selectKey("D"); // the lit key again: fade out first, then the posts
    EXPECT_THAT(posts, ElementsAre("updateTopBar Corvane - 0", "updateKeys Corvane - 0"));
    // Tapping the lit key clears only the key; the patch stays chosen.
    EXPECT_EQ(selection.currentPatch(), patch(1));
}

TEST_F(Observed, ChoosingTheCurrentPatchAgainRestartsItsPadFromTheBeginning) {
    selection.selectPatch(patch(2));
    selection.selectKey("F#");
    advance(10);
    const auto old = listed().front();
    // Choosing the current patch again starts a new player from time 0 rather than keeping the
    // running one, and the old one fades to 0.
    selection.selectPatch(patch(2));
    EXPECT_NE(listed().front(), old);
    EXPECT_EQ(listed().front()->player->currentTime(), 0.0);
    EXPECT_EQ(old->destinationVolume, 0.0f);
}

TEST_F(Observed, RemotePauseAndPlayRestoreTheSelectionOfThePause) {
    auto& commands = media::RemoteCommandCenter::shared();
    EXPECT_EQ(commands.sendPlay(), media::CommandStatus::commandFailed); // nothing registered

    selection.selectPatch(patch(3));
    for (const char* key : {"A", "B", "G"})
        selection.selectKey(key);
    selection.selectPatch(patch(6));
    // After twelve seconds the info center names the last patch chosen.
    advance(12);
    EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->title, "Ilvanne");
    EXPECT_EQ(commands.sendPlay(), media::CommandStatus::commandFailed); // nothing saved yet

    posts.clear();
    // The pause clears the patch first, posting while key G and the pad are still present, and
    // then clears the key. The list is empty afterwards, yet the now-playing title stays.
    EXPECT_EQ(commands.sendPause(), media::CommandStatus::success);
    EXPECT_THAT(posts, ElementsAre("updateTopBar - G 1", "updateMarbles - G 1",
                                   "updateTopBar - - 1", "updateKeys - - 1"));
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->title, "Ilvanne");

    posts.clear();
    // Both plays succeed, so the saved selection survives the first play. Each play restores patch
    // 6 and key G and starts a fresh player at time 0 and volume 0.
    for (int play = 0; play < 2; ++play) {
        EXPECT_EQ(commands.sendPlay(), media::CommandStatus::success);
        EXPECT_EQ(selection.currentPatch(), patch(6));
        EXPECT_EQ(selection.currentKey(), "G");
        ASSERT_EQ(listed().size(), 1u);
        EXPECT_EQ(listed().front()->player->currentTime(), 0.0);
        EXPECT_EQ(listed().front()->player->volume(), 0.0f);
    }
    // The second play's posts show one listed pad, the first play's pad, which is still listed
    // when they are made.
    EXPECT_THAT(posts, ElementsAre("updateTopBar Ilvanne - 0", "updateMarbles Ilvanne - 0",
                                   "updateTopBar Ilvanne G 0", "updateKeys Ilvanne G 0",
                                   "updateTopBar Ilvanne G 1", "updateMarbles Ilvanne G 1",
                                   "updateTopBar Ilvanne G 1", "updateKeys Ilvanne G 1"));
}

TEST_F(Observed, APauseWithNoKeyLitClearsThePatchAndTheNextPlayFails) {
    selection.selectPatch(patch(0));
    selection.selectKey("C"); // registers the handlers
    // The second tap on the lit key clears it and stops the pad, so nothing is lit when the pause
    // comes.
    selection.selectKey("C");
    auto& commands = media::RemoteCommandCenter::shared();
    posts.clear();
    // With no key, the pause clears the patch and posts with both empty. It saves nothing to play,
    // so the following play fails, posts nothing and leaves the patch empty.
    EXPECT_EQ(commands.sendPause(), media::CommandStatus::success);
    EXPECT_THAT(posts, ElementsAre("updateTopBar - - 0", "updateMarbles - - 0",
                                   "updateTopBar - - 0", "updateKeys - - 0"));
    posts.clear();
    EXPECT_EQ(commands.sendPlay(), media::CommandStatus::commandFailed);
    EXPECT_THAT(posts, IsEmpty());
    EXPECT_EQ(selection.currentPatch(), nullptr);
}

} // namespace
} // namespace morvella
