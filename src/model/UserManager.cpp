#include "model/UserManager.h"

#include "model/Library.h"
#include "model/Notifications.h"
#include "model/StoredValues.h"
#include "platform/core/Console.h"
#include "platform/core/Fatal.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <array>

namespace morvella {
namespace {

constexpr const char* panKey = "Pan";

std::shared_ptr<Patch> firstWithName(const store::List<Patch>& patches, const std::string& name) {
    for (const std::shared_ptr<Patch>& patch : patches) {
        if (patch->name.get() == name)
            return patch;
    }
    return nullptr;
}

} // namespace

UserManager& UserManager::shared() {
    static UserManager* instance = new UserManager();
    return *instance;
}

UserManager::UserManager() : patchesManager(PatchesManager::shared()), realm(openDefaultLibrary()) {
    // Every stored patch comes from the catalogue, so a picture a damaged library can no longer
    // give is the one the catalogue made it from.
    realm->setStandIn([](const store::Object& record,
                         std::string_view field) -> std::optional<store::Value> {
        const auto* patch = dynamic_cast<const Patch*>(&record);
        if (patch == nullptr)
            return std::nullopt;
        std::optional<store::Bytes> picture = PatchesManager::bundledPicture(patch->name, field);
        if (!picture)
            return std::nullopt;
        return store::Value{std::move(*picture)};
    });
}

template <class Body> bool UserManager::save(Body&& body, std::source_location where) {
    const store::WriteResult result = realm->write(std::forward<Body>(body), where);
    if (result)
        return true;
    // A changed file refuses every later write, and operations that have nothing to write end a
    // run of failures, so that one is told of once for good.
    if (result.fileChanged ? !fileChangeReported : !failureReported) {
        failureReported = true;
        fileChangeReported = fileChangeReported || result.fileChanged;
        core::printLine("Could not save a change to the library \"" + realm->path() + "\": " +
                        result.error + (result.savedAgain.empty() ? "" : "; " + result.savedAgain) +
                        (result.fileChanged ? ". Nothing more is saved until the next start."
                                            : ". The change was undone."));
        if (onWriteFailure) {
            onWriteFailure(result.fileChanged ? result.error : std::string(), result.savedAgain);
        }
    }
    return false;
}

bool UserManager::finished(bool saved) {
    if (saved)
        failureReported = false;
    return saved;
}

template <class Body> void UserManager::saveOrEnd(Body&& body, std::source_location where) {
    const store::WriteResult result = realm->write(std::forward<Body>(body), where);
    if (!result) {
        core::fatalError("Cannot write to the library \"" + realm->path() + "\": " + result.error,
                         where);
    }
}

std::shared_ptr<User> UserManager::loadUser() {
    std::shared_ptr<User> user;
    if (auto users = realm->objects<User>(); !users.empty()) {
        user = users.front();
    } else {
        user = std::make_shared<User>();
        saveOrEnd([&] { realm->add(user); });
    }

    // Building the catalogue's records reads thirty pictures; a later start with nothing to add
    // and every slot set needs none of them, so they are built only when there is work for them.
    const PatchesManager catalogueTables;
    const auto& catalogueNames = catalogueTables.names;
    // Patches appended below are not compared with later catalogue entries.
    const std::vector<std::shared_ptr<Patch>> snapshot(user->patchList.begin(),
                                                       user->patchList.end());
    auto isInSnapshot = [&](const std::string& name) {
        return std::any_of(snapshot.begin(), snapshot.end(),
                           [&](const auto& patch) { return patch->name.get() == name; });
    };
    const bool slotEmpty = !user->slotOne.get() || !user->slotTwo.get() || !user->slotThree.get();
    if (!slotEmpty && std::all_of(catalogueNames.begin(), catalogueNames.end(), isInSnapshot)) {
        return user;
    }

    const auto catalogue = catalogueTables.patches();
    for (const auto& cataloguePatch : catalogue) {
        if (!isInSnapshot(cataloguePatch->name)) {
            saveOrEnd([&] { user->patchList.append(cataloguePatch); });
        }
    }

    if (slotEmpty) {
        // Link the stored patches that bear the first three catalogue names. On a first start these
        // are the catalogue objects appended above; on a later start they are the patches already
        // in the library, so no second copy of a catalogue patch is ever stored.
        std::array<std::shared_ptr<Patch>, 3> defaults;
        for (std::size_t i = 0; i < defaults.size(); ++i) {
            defaults[i] = firstWithName(user->patchList, catalogue[i]->name);
        }
        saveOrEnd([&] {
            user->slotOne = defaults[0];
            user->slotTwo = defaults[1];
            user->slotThree = defaults[2];
        });
    }
    return user;
}

bool UserManager::updateSlot(std::int64_t slotIndex, const std::shared_ptr<Patch>& patch) {
    bool saved = true;
    switch (slotIndex) {
    case 0:
        saved = save([&] { thisUser->slotOne = patch; });
        break;
    case 1:
        saved = save([&] { thisUser->slotTwo = patch; });
        break;
    case 2:
        saved = save([&] { thisUser->slotThree = patch; });
        break;
    default:
        core::printLine("Issue at updateSlot");
        break;
    }
    core::NotificationCenter::defaultCenter().post(notifications::reloadPatchesTableView);
    return finished(saved);
}

bool UserManager::appendSong(const std::shared_ptr<Song>& song) {
    return finished(save([&] { thisUser->songList.append(song); }));
}

bool UserManager::clearSelectedFlags() {
    // One transaction per song: each flag is committed on its own.
    for (const std::shared_ptr<Song>& song : allSongs()) {
        if (!save([&] { song->isSelected = false; }))
            return false;
    }
    return true;
}

bool UserManager::deselectAllSongs() {
    const bool saved = clearSelectedFlags();
    core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
    return finished(saved);
}

bool UserManager::selectSong(const std::shared_ptr<Song>& song) {
    bool saved = clearSelectedFlags();
    const auto songs = allSongs();
    if (auto index = songIndex(songs, *song); saved && index) {
        saved = save([&] { songs[*index]->isSelected = true; });
    }
    core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
    return finished(saved);
}

bool UserManager::setCrossfade(float secondsPerStep) {
    core::printLine("**" + core::shortestDecimal(secondsPerStep));
    return finished(save([&] { thisUser->crossFade = secondsPerStep; }));
}

bool UserManager::moveSong(std::int64_t sourcePosition, std::int64_t targetPosition) {
    const bool saved = save([&] {
        thisUser->songList.move(static_cast<std::size_t>(sourcePosition),
                                static_cast<std::size_t>(targetPosition));
    });
    core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
    return finished(saved);
}

bool UserManager::deleteSong(const std::shared_ptr<Song>& song) {
    if (!songIndex(allSongs(), *song))
        return finished(true);
    return finished(save([&] { realm->remove(song); }));
}

std::vector<std::shared_ptr<Patch>> UserManager::patchesInPack(const std::string& packName) const {
    std::vector<std::shared_ptr<Patch>> result;
    for (const std::shared_ptr<Patch>& patch : thisUser->patchList) {
        if (patch->accessLevelRequired.get() == packName)
            result.push_back(patch);
    }
    return result;
}

std::vector<std::shared_ptr<Song>> UserManager::allSongs() const {
    return {thisUser->songList.begin(), thisUser->songList.end()};
}

float UserManager::panValue() {
    auto& defaults = core::UserDefaults::standard();
    if (!defaults.hasObject(panKey)) {
        defaults.setFloat(0.0f, panKey);
        return 0.0f;
    }
    return usablePan(defaults.floatForKey(panKey));
}

std::optional<std::size_t> UserManager::songIndex(const std::vector<std::shared_ptr<Song>>& songs,
                                                  const Song& song) {
    const std::string identifier = song.identifier;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (songs[i]->identifier.get() == identifier)
            return i;
    }
    return std::nullopt;
}

} // namespace morvella
