#pragma once

#include "model/PatchesManager.h"
#include "model/User.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace morvella {

// The library manager: the one way the app changes its stored library. Every change runs in write
// transactions of its own, committed before the operation goes on; screens learn of changes
// through the notifications posted after the last commit. Main thread only.
//
// A write the library cannot take (a full disk, an I/O error) is rolled back, in memory too, and
// does not end the app: the operation makes none of its remaining writes, still posts its
// notification (the screens redraw from the unchanged records) and returns false; the next
// operation tries again. The user is told once per run of failures: one console line with
// SQLite's reason and the library's path, then onWriteFailure. An operation whose writes all
// commit ends the run, so a full disk does not report itself at every tap. Once another program
// has deleted, replaced, cut short or written the library's file, every write is refused and the
// records in memory stay as they are; that is told of once. Where the file or its log was
// damaged in place, the store has saved those records again as a new library first, and the
// console line and onWriteFailure say where the damaged files are kept. (A single write may
// commit on a full disk when it changes nothing, as clearing a flag already clear does.) Only
// loadUser's writes still end the program: without its user record there is nothing to run.
class UserManager {
public:
    static UserManager& shared();

    UserManager();

    // Finds or creates the user record, merges the catalogue into it by name and fills the slots
    // when any is empty. Called once at start-up; the result goes into `thisUser`.
    std::shared_ptr<User> loadUser();

    // Each returns whether every write it made was committed.
    bool updateSlot(std::int64_t slotIndex, const std::shared_ptr<Patch>& patch);
    bool appendSong(const std::shared_ptr<Song>& song);
    bool deselectAllSongs();
    bool selectSong(const std::shared_ptr<Song>& song);
    bool setCrossfade(float secondsPerStep);
    bool moveSong(std::int64_t sourcePosition, std::int64_t targetPosition);
    bool deleteSong(const std::shared_ptr<Song>& song);
    std::vector<std::shared_ptr<Patch>> patchesInPack(const std::string& packName) const;
    std::vector<std::shared_ptr<Song>> allSongs() const;

    // The stored pan (-1 left .. 1 right); stores 0 when none is stored yet.
    float panValue();

    PatchesManager& patchesManager;
    const std::shared_ptr<store::Database> realm;
    std::shared_ptr<User> thisUser;
    // Called after the console line of the first failed write of a run (the screens show an
    // alert), with what another program did to the library's files when that is why (see
    // store::WriteResult::fileChanged; told of once for the whole process), else empty, and what
    // was done to save the set again (store::WriteResult::savedAgain), else empty.
    std::function<void(const std::string& fileChange, const std::string& savedAgain)>
        onWriteFailure;

private:
    static std::optional<std::size_t> songIndex(const std::vector<std::shared_ptr<Song>>& songs,
                                                const Song& song);
    bool clearSelectedFlags();
    // One write of an operation; false when it was rolled back. Tells the user of the first
    // failure of a run.
    template <class Body>
    bool save(Body&& body, std::source_location where = std::source_location::current());
    // One write of loading; its failure ends the program.
    template <class Body>
    void saveOrEnd(Body&& body, std::source_location where = std::source_location::current());

    // The end of an operation: one whose writes all committed ends a run of failures.
    bool finished(bool saved);

    bool failureReported = false;
    bool fileChangeReported = false;
};

} // namespace morvella
