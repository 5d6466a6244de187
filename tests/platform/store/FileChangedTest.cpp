#include "platform/store/SqliteQuery.h"
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store_test;
using store_test::queryColumn;
using ::testing::ContainsRegex;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What another program does to one file under the open library.
struct FileChange {
    const char* name;
    std::function<void(const std::string& path)> apply;
    const char* expected; // what the refused write says happened
    bool takesItAway;     // from its path, leaving the file the database has open as it was
};

const FileChange fileChanges[] = {
    {"cut short",
     [](const std::string& path) {
         ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 2)),
                   0);
     },
     "was cut short \\(from [0-9]+ to [0-9]+ bytes\\)$", false},
    {"emptied", [](const std::string& path) { writeFile(path, ""); }, "was emptied$", false},
    {"deleted", [](const std::string& path) { std::filesystem::remove(path); },
     "was deleted or moved away$", true},
    {"moved away", [](const std::string& path) { std::filesystem::rename(path, path + ".moved"); },
     "was deleted or moved away$", true},
    {"replaced",
     [](const std::string& path) {
         writeFile(path + ".new", readFile(path));
         std::filesystem::rename(path + ".new", path);
     },
     "was replaced by another file$", true},
    // The same size, written a second later than the library's own last write.
    {"overwritten",
     [](const std::string& path) {
         const auto size = std::filesystem::file_size(path);
         struct stat before {};
         ASSERT_EQ(stat(path.c_str(), &before), 0);
         std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
             << std::string(size, '\x5a');
         timespec times[2] = {before.st_atim, before.st_mtim};
         times[1].tv_sec += 1;
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
     },
     "was written by another program$", false},
};

struct ChangedFile {
    const char* suffix;
    const char* named; // how a refused write names it, before the path
};

const ChangedFile changedFiles[] = {
    {"", "the library"},
    {"-wal", "the library's write-ahead log"},
};

// How the path the app opens reaches the file: plainly, through a link to the file, or through a
// link to its folder. `make` prepares `folder` and returns the path to open; the file SQLite
// uses is that path with its links followed.
struct PathLayout {
    const char* name;
    std::string (*make)(const std::string& folder);
};

const PathLayout pathLayouts[] = {
    {"a plain file",
     [](const std::string& folder) {
         return folder + "/library.sqlite";
     }},
    {"a linked file",
     [](const std::string& folder) {
         std::filesystem::create_directories(folder + "/elsewhere");
         std::filesystem::create_symlink("elsewhere/real.sqlite", folder + "/library.sqlite");
         return folder + "/library.sqlite";
     }},
    {"a linked folder",
     [](const std::string& folder) {
         std::filesystem::create_directories(folder + "/elsewhere");
         std::filesystem::create_directory_symlink(folder + "/elsewhere", folder + "/data");
         return folder + "/data/library.sqlite";
     }},
};

// The records in memory, pictures aside (reading them is what some cases try).
std::string describe(store::Database& realm) {
    std::string out;
    for (const auto& user : realm.objects<User>()) {
        out += "crossFade " + std::to_string(user->crossFade.get()) + " slot " +
               (user->slotOne.get() ? user->slotOne.get()->name.get() : "-") + " songs";
        for (const auto& song : user->songList)
            out += " " + song->name.get() + (song->isSelected ? "*" : "");
    }
    return out;
}

// What the app puts in for a picture a damaged file can no longer give: told apart from the
// picture the library held by its bytes.
const store::Bytes standInPicture(24000, 0xee);

class FileChanged : public testing::Test {
protected:
    // A library of pictures that wait in the file until read, opened again, and a change saved
    // since, so that the file and its log both hold pages of it.
    void openLibrary(const std::string& name, const PathLayout& layout = pathLayouts[0]) {
        const std::string folder = testing_support::temporaryRoot() + "/" + name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path_ = layout.make(folder);
        open();
        realm_->write([&] {
            auto user = std::make_shared<User>();
            realm_->add(user);
            for (int index = 0; index < 10; ++index) {
                auto patch = makePatch("P" + std::to_string(index));
                patch->marbleSelectedImage = store::Bytes(24000, static_cast<std::uint8_t>(index));
                user->patchList.append(patch);
            }
            for (int index = 0; index < 50; ++index)
                user->songList.append(makeSong("S" + std::to_string(index)));
        });
        store::Database::closeForTesting(path_);
        open();
        filePath_ = std::filesystem::canonical(path_).string();
        ASSERT_TRUE(realm_->write([&] {
            user()->songList[1]->isSelected = true;
            user()->songList.append(makeSong("Pre"));
        }));
    }
    void open() {
        store::OpenResult opened = store::Database::open(path_, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        realm_ = opened.database;
        realm_->setStandIn([](const store::Object& record,
                              std::string_view field) -> std::optional<store::Value> {
            if (dynamic_cast<const Patch*>(&record) == nullptr || field != "marbleSelectedImage")
                return std::nullopt;
            return store::Value{standInPicture};
        });
    }
    std::shared_ptr<User> user() const { return realm_->objects<User>().front(); }
    std::vector<std::string> keptFiles() const {
        std::vector<std::string> kept;
        const std::filesystem::path file(filePath_);
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().starts_with(file.filename().string() +
                                                             ".damaged-"))
                kept.push_back(entry.path().string());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    std::string path_;
    std::string filePath_; // the file SQLite has open: path_ with its links followed
    std::shared_ptr<store::Database> realm_;
};

// Whatever another program does to the library or its log, and however the path reaches the
// file: the write after it is refused and memory kept; a file damaged in place has the set in
// memory saved again as a new library at once, the damaged files kept aside; and the next start
// opens a sound library that holds every change saved before the fault, unless the library itself
// was taken away, which the refused write named.
TEST_F(FileChanged, EveryFaultUnderTheOpenLibraryLeavesASoundLibraryWithWhatWasSaved) {
    int library = 0;
    for (const PathLayout& layout : pathLayouts) {
        for (const ChangedFile& file : changedFiles) {
            for (const FileChange& change : fileChanges) {
                // Either writes and reads after the fault find it, or quitting does.
                for (const bool quitsAtOnce : {false, true}) {
                    SCOPED_TRACE(std::string(layout.name) + ": " + file.named + " " + change.name +
                                 (quitsAtOnce ? ", then a quit" : ", then writes"));
                    openLibrary("changed" + std::to_string(library++), layout);
                    const std::string saved = describe(*realm_);
                    change.apply(filePath_ + file.suffix);
                    const bool damagedInPlace = !change.takesItAway;
                    const bool libraryTaken = file.suffix == std::string() && change.takesItAway;

                    for (int attempt = 0; attempt < (quitsAtOnce ? 0 : 2); ++attempt) {
                        const store::WriteResult result = realm_->write([&] {
                            user()->songList[1]->isSelected = false;
                            user()->songList.append(makeSong("After"));
                        });
                        EXPECT_FALSE(result.ok);
                        EXPECT_TRUE(result.fileChanged);
                        EXPECT_THAT(result.error, ContainsRegex(std::string("^") + file.named +
                                                                " \"" + filePath_ + file.suffix +
                                                                "\" " + change.expected));
                        EXPECT_EQ(
                            result.savedAgain.find("was saved again into a new library at \"" +
                                                   filePath_ + "\"") != std::string::npos,
                            damagedInPlace)
                            << result.savedAgain;
                        EXPECT_EQ(describe(*realm_), saved);
                    }
                    // A picture still waiting in the file: with only the log damaged, the library
                    // alone still holds it; a damaged library gives the app's own stand-in.
                    if (!quitsAtOnce && damagedInPlace) {
                        EXPECT_TRUE(user()->patchList[7]->marbleSelectedImage.get() ==
                                    (file.suffix == std::string("-wal") ? store::Bytes(24000, 7)
                                                                        : standInPicture));
                    }
                    store::Database::closeForTesting(path_);
                    // The damaged library and its log.
                    EXPECT_EQ(keptFiles().size(), damagedInPlace ? 2u : 0u);

                    open();
                    if (libraryTaken) {
                        // Deleted or moved: a new library; replaced: whatever took its place.
                        EXPECT_NE(describe(*realm_), saved);
                    } else {
                        EXPECT_EQ(describe(*realm_), saved);
                        EXPECT_EQ(user()->patchList[7]->marbleSelectedImage.get().size(), 24000u);
                    }
                    store::Database::closeForTesting(path_);
                    EXPECT_EQ(queryColumn(path_, "PRAGMA integrity_check"),
                              std::vector<std::string>{"ok"});
                }
            }
        }
    }
}

// The connection keeps the log's index in its own memory, so nothing of the shared-memory file
// beside the library is read or mapped.
TEST_F(FileChanged, TheSharedMemoryFileChangedUnderTheDatabaseChangesNothing) {
    int library = 0;
    for (const FileChange& change : fileChanges) {
        SCOPED_TRACE(change.name);
        openLibrary("shared-memory" + std::to_string(library++));
        EXPECT_FALSE(std::filesystem::exists(path_ + "-shm"));
        // As a shell's `: > file` would, first make it, then change it.
        writeFile(path_ + "-shm", std::string(32768, '\0'));
        change.apply(path_ + "-shm");

        EXPECT_EQ(user()->patchList[7]->marbleSelectedImage.get().size(), 24000u);
        ASSERT_TRUE(realm_->write([&] { user()->songList.append(makeSong("After")); }));
        const std::string after = describe(*realm_);
        store::Database::closeForTesting(path_);
        open();
        EXPECT_EQ(describe(*realm_), after);
        store::Database::closeForTesting(path_);
    }
}

TEST_F(FileChanged, AWriteThatFailsForItsOwnReasonSeesItsOwnLogAsItsOwnButNothingElse) {
    openLibrary("own-failure");
    // A failed statement rolls the write back; the log it may have grown is the database's own.
    EXPECT_EQ(realm_->executeForTesting("CREATE TRIGGER refuse BEFORE INSERT ON Song BEGIN "
                                        "SELECT RAISE(ABORT, 'no room'); END"),
              "");
    const store::WriteResult refused =
        realm_->write([&] { user()->songList.append(makeSong("Refused")); });
    EXPECT_FALSE(refused.fileChanged);
    EXPECT_EQ(refused.error, "no room");
    EXPECT_EQ(realm_->executeForTesting("DROP TRIGGER refuse"), "");
    EXPECT_TRUE(realm_->write([&] { user()->songList.append(makeSong("Saved")); }));

    // What another program does to the library while a write fails is not taken for its doing.
    EXPECT_EQ(realm_->executeForTesting("CREATE TRIGGER refuse BEFORE INSERT ON Song BEGIN "
                                        "SELECT RAISE(ABORT, 'no room'); END"),
              "");
    const std::string saved = describe(*realm_);
    const FileChange& overwritten =
        *std::find_if(std::begin(fileChanges), std::end(fileChanges), [](const FileChange& change) {
            return change.name == std::string("overwritten");
        });
    const store::WriteResult meanwhile = realm_->write([&] {
        user()->songList.append(makeSong("Refused"));
        overwritten.apply(filePath_);
    });
    EXPECT_TRUE(meanwhile.fileChanged);
    EXPECT_THAT(meanwhile.error, ContainsRegex("^the library .* was written by another program$"));
    store::Database::closeForTesting(path_);
    open();
    EXPECT_EQ(describe(*realm_), saved);
    store::Database::closeForTesting(path_);
}

} // namespace
