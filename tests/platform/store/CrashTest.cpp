#include "SqliteQuery.h"
#include "e2e/Processes.h"
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <sstream>
#include <thread>

using namespace store_test;

namespace {

// The writer, started; `ready` once it has said that its tables and user record exist (false
// when it ended without saying so).
e2e::ReadyChild startWriter(const std::string& library, const std::string& log, unsigned seed) {
    return e2e::startAndWaitUntilReady([&](const std::string& readyDescriptor) {
        return std::vector<std::string>{STORE_CRASH_WRITER, library, log, std::to_string(seed),
                                        readyDescriptor};
    });
}

} // namespace

TEST(StoreCrash, EveryCommittedAppendSurvivesAKillAtAnyMoment) {
    const std::string library = testing_support::temporaryRoot() + "/crash.sqlite";
    const std::string log = testing_support::temporaryRoot() + "/crash.log";
    std::mt19937 random(20240611);
    // Songs appended over all rounds: the kills must have come while songs were being written,
    // and only once the list is long enough does the writer delete as well. A slow or busy
    // machine writes fewer songs in a round, so it runs more rounds instead of failing; the cap
    // only ends a writer that writes nothing.
    constexpr std::size_t enoughSongs = 200;
    std::size_t checkedSongs = 0;
    for (int round = 0; round < 50 || (checkedSongs <= enoughSongs && round < 500); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::ReadyChild writer = startWriter(library, log, static_cast<unsigned>(random()));
        ASSERT_NE(writer.process, nullptr);
        // The kill falls at a random moment of the writing, which starts once the writer is ready.
        if (writer.ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
        writer.process->signal(SIGKILL);
        const int status = writer.process->waitForExit(std::chrono::minutes(1)).value_or(-1);
        ASSERT_TRUE(writer.ready) << "the writer ended before it was ready, status " << status;
        ASSERT_EQ(status, 128 + SIGKILL) << "the writer ended by itself";

        // The store opens the file first, so that it is the one to find the killed writer's log.
        store::OpenResult opened = store::Database::open(library, librarySchema());
        ASSERT_NE(opened.database, nullptr) << opened.error;
        ASSERT_EQ(queryColumn(library, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        // Each list position once, from 0 up: a torn move or delete would leave a gap or a twin.
        EXPECT_EQ(queryColumn(library,
                              "SELECT count(*) = count(DISTINCT position) AND "
                              "ifnull(max(position) + 1, 0) = count(*) FROM User_songList"),
                  std::vector<std::string>{"1"});
        std::set<std::string> stored;
        for (const auto& song : opened.database->objects<Song>())
            stored.insert(song->identifier);
        std::set<std::string> listed;
        if (!opened.database->objects<User>().empty()) {
            for (const auto& song : opened.database->objects<User>()[0]->songList) {
                listed.insert(song->identifier);
            }
        }
        EXPECT_EQ(listed, stored);

        std::set<std::string> appended, deleting, deleted;
        std::istringstream lines(readFile(log));
        std::string kind, id;
        while (lines >> kind >> id) {
            if (kind == "A")
                appended.insert(id);
            if (kind == "d")
                deleting.insert(id);
            if (kind == "D")
                deleted.insert(id);
        }
        for (const std::string& song : appended) {
            if (deleting.count(song) == 0) {
                EXPECT_EQ(stored.count(song), 1u) << song;
            }
        }
        for (const std::string& song : deleted)
            EXPECT_EQ(stored.count(song), 0u) << song;
        checkedSongs = appended.size();
        store::Database::closeForTesting(library);
        if (HasFailure())
            break;
    }
    EXPECT_GT(checkedSongs, enoughSongs);
}
