#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace store::detail {

// The library file and its write-ahead log as the database's own connection last left them, so
// that a change another program made to either (deleted, moved away, replaced, cut short,
// written) is noticed before the next write goes into a file that is no longer the library. One
// stat of each path: a few microseconds.
//
// What it cannot see: a change made within the same tick of the file system's clock as the
// database's own last write that leaves the size and the inode as they were.
class FileWatch {
public:
    explicit FileWatch(std::string path);

    // Takes the files as they are now as the database's own; called once the connection has them
    // open and after each write.
    void record();
    enum class Since {
        record,   // nothing of the database's own was written since record()
        ownWrite, // a write of its own failed part-way: a grown or rewritten file is its own doing
    };
    // What happened to the first file found changed since record(), naming it ("the library
    // \"…\" was deleted or moved away"); empty when neither was.
    std::string whatChanged(Since since = Since::record) const;
    // Whether the library is as recorded and its log was only taken from its path (deleted, moved
    // away or replaced), so the log the database has open still holds what it wrote.
    bool onlyTheLogWasTakenAway() const;

private:
    struct Seen {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0;
        timespec modified{};
    };
    static Seen look(const std::string& path);
    static std::string compare(const std::string& name, const Seen& then, const Seen& now,
                               Since since);

    std::string path_;
    std::string logPath_;
    Seen library_, log_;
};

} // namespace store::detail
