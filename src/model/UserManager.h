#pragma once

#include "model/PatchesManager.h"
#include "model/User.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvella {

// The library manager: the one way the app changes its stored library. Every change runs in write
// transactions of its own, committed before the operation goes on; screens learn of changes
// through the notifications posted after the last commit. Main thread only.
class UserManager {
public:
    static UserManager& shared();

    UserManager();

    // Finds or creates the user record, merges the catalogue into it by name and fills the slots
    // when any is empty. Called once at start-up; the result goes into `thisUser`.
    std::shared_ptr<User> loadUser();

    void updateSlot(std::int64_t slotIndex, const std::shared_ptr<Patch>& patch);
    void appendSong(const std::shared_ptr<Song>& song);
    void deselectAllSongs();
    void selectSong(const std::shared_ptr<Song>& song);
    void setCrossfade(float secondsPerStep);
    void moveSong(std::int64_t sourcePosition, std::int64_t targetPosition);
    void deleteSong(const std::shared_ptr<Song>& song);
    std::vector<std::shared_ptr<Patch>> patchesInPack(const std::string& packName) const;
    std::vector<std::shared_ptr<Song>> allSongs() const;

    // The stored pan (-1 left .. 1 right); stores 0 when none is stored yet.
    float panValue();

    PatchesManager& patchesManager;
    const std::shared_ptr<store::Database> realm;
    std::shared_ptr<User> thisUser;

private:
    static std::optional<std::size_t> songIndex(const std::vector<std::shared_ptr<Song>>& songs,
                                                const Song& song);
    void clearSelectedFlags();
};

} // namespace morvella
