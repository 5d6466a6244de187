#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store_test;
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

class FileChanged : public testing::Test {
protected:
    // A library of pictures that wait in the file until read, and a write since it was opened, so
    // that the file and its log both hold pages of it.
    void openLibrary(const std::string& name) {
        path_ = testing_support::temporaryRoot() + "/" + name + ".sqlite";
        for (const char* left : {"", "-wal", "-shm", ".moved", "-wal.moved"})
            std::filesystem::remove(path_ + left);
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
        ASSERT_TRUE(realm_->write([&] { user()->songList[1]->isSelected = true; }));
    }
    void open() {
        store::OpenResult opened = store::Database::open(path_, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        realm_ = opened.database;
    }
    std::shared_ptr<User> user() const { return realm_->objects<User>().front(); }

    std::string path_;
    std::shared_ptr<store::Database> realm_;
};

TEST_F(FileChanged, ALibraryOrLogChangedUnderTheDatabaseRefusesEveryWriteAndKeepsMemory) {
    int library = 0;
    for (const ChangedFile& file : changedFiles) {
        for (const FileChange& change : fileChanges) {
            SCOPED_TRACE(std::string(file.named) + " " + change.name);
            openLibrary("changed" + std::to_string(library++));
            const std::string before = describe(*realm_);
            change.apply(path_ + file.suffix);

            // A picture still waiting in the file is read from it, or as empty when it is gone:
            // no signal, and the program goes on.
            const std::size_t picture = user()->patchList[7]->marbleSelectedImage.get().size();
            EXPECT_TRUE(picture == 24000 || picture == 0) << picture;

            for (int attempt = 0; attempt < 2; ++attempt) {
                const store::WriteResult result = realm_->write([&] {
                    user()->songList[1]->isSelected = false;
                    user()->songList.append(makeSong("After"));
                });
                EXPECT_FALSE(result.ok);
                EXPECT_TRUE(result.fileChanged);
                EXPECT_THAT(result.error,
                            ContainsRegex(std::string("^") + file.named + " \"" + path_ +
                                          file.suffix + "\" " + change.expected));
                EXPECT_EQ(describe(*realm_), before);
            }
            const std::string log = path_ + "-wal";
            const bool logThere = std::filesystem::exists(log);
            const std::string logAtPath = logThere ? readFile(log) : "";
            const bool libraryThere = std::filesystem::exists(path_);
            const std::string libraryAtPath = libraryThere ? readFile(path_) : "";
            store::Database::closeForTesting(path_);
            // Closing leaves whatever is at the log's path alone, ...
            EXPECT_EQ(std::filesystem::exists(log), logThere);
            EXPECT_TRUE(readFile(log) == logAtPath);
            if (file.suffix == std::string("-wal") && change.takesItAway) {
                // ... copies the log it has open into the file when that still holds the
                // commits, ...
                std::filesystem::remove(log);
                open();
                EXPECT_EQ(describe(*realm_), before);
                store::Database::closeForTesting(path_);
            } else {
                // ... and otherwise writes nothing into the library: no page of a log that is no
                // longer the file's own, nor into a file that is not the library any more.
                EXPECT_EQ(std::filesystem::exists(path_), libraryThere);
                EXPECT_TRUE(readFile(path_) == libraryAtPath);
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

TEST_F(FileChanged, AWriteThatFailsForItsOwnReasonStillSeesTheFilesAsItsOwnAfterwards) {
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
    store::Database::closeForTesting(path_);
}

} // namespace
