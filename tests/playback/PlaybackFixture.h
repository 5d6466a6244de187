#pragma once

#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/Bundle.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "playback/AudioManager.h"
#include "playback/SelectionManager.h"
#include "support/ResourceFolder.h"
#include "support/SineMp3.h"

#include <cmath>
#include <gtest/gtest.h>

namespace morvella::test {

// The app's playback on the virtual clock with the offline renderer, over a loaded library.
// Tests that need audio files of their own name them before the first lookup (ownAudio).
class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        audio::OfflineOutput::install();
        if (!ownAudioFiles.empty()) {
            const auto folder = testing_support::makeResourceFolderWithOwnAudio();
            for (const auto& [name, seconds] : ownAudioFiles) {
                const auto frames = static_cast<std::int64_t>(std::llround(seconds * 48000));
                testing_support::writeSineMp3(folder + "/audio/" + name + ".mp3",
                                              {frames, 48000, 440.0, 0.25F});
            }
            core::Bundle::setMainResourceRoot(folder);
        }
        users.thisUser = users.loadUser();
    }

    void advance(double seconds) { core::RunLoop::main().advance(seconds); }

    std::shared_ptr<Patch> patch(std::size_t index) const {
        return users.thisUser->patchList[index];
    }

    const std::vector<std::shared_ptr<OstraPlayer>>& listed() const {
        return audioManager.playerArray();
    }

    // Files to make for this test: resource name and length in seconds.
    std::vector<std::pair<std::string, double>> ownAudioFiles;
    UserManager& users = UserManager::shared();
    AudioManager& audioManager = AudioManager::shared();
    SelectionManager& selection = SelectionManager::shared();
};

} // namespace morvella::test
