// Appends, moves and deletes songs in a loop until it is killed, noting each step in a log with
// one write(2) per line, so that the log holds exactly what happened before the kill:
//   "A <id>"  after the append of song <id> returned (it was committed)
//   "d <id>"  before song <id> is deleted (it may or may not be gone after a kill)
//   "D <id>"  after its deletion returned
// Once its tables and user record exist it writes one byte to <ready-fd>, so that the test aims its
// kill at the writing and not at the start-up, however slow the build or the machine.
// Usage: store_crash_writer <library> <log> <seed> <ready-fd>. Stops by itself after a few seconds.
#include "platform/store/TestRecords.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace store_test;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: store_crash_writer <library> <log> <seed> <ready-fd>\n");
        return 2;
    }
    int log = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0644);
    auto note = [&](char kind, const std::string& id) {
        std::string line = std::string(1, kind) + " " + id + "\n";
        if (::write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(3);
    };
    store::OpenResult opened = store::Database::open(argv[1], librarySchema());
    if (opened.database == nullptr) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 1;
    }
    auto realm = opened.database;
    std::shared_ptr<User> user;
    if (realm->objects<User>().empty()) {
        user = std::make_shared<User>();
        realm->write([&] {
            realm->add(user);
            user->patchList.append(makePatch("Ambrel"));
        });
    } else {
        user = realm->objects<User>()[0];
    }
    const int ready = std::stoi(argv[4]);
    const char readyByte = 'R';
    if (::write(ready, &readyByte, 1) != 1)
        return 4;
    ::close(ready);

    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[3])));
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (long step = 0; std::chrono::steady_clock::now() < stop; ++step) {
        auto song =
            makeSong(std::to_string(getpid()) + "-" + std::to_string(step), user->patchList[0]);
        realm->write([&] { user->songList.append(song); });
        note('A', song->identifier);
        const std::size_t count = user->songList.size();
        if (step % 3 == 0) {
            realm->write([&] { user->songList.move(random() % count, random() % count); });
        }
        if (count > 150) {
            auto victim = user->songList[random() % count];
            const std::string victimId = victim->identifier;
            note('d', victimId);
            realm->write([&] { realm->remove(victim); });
            note('D', victimId);
        }
    }
    return 0;
}
