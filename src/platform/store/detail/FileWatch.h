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

    // What happened to one of the two files.
    enum class Fate {
        unchanged,
        takenAway, // deleted, moved away or replaced: the file the connection has open is intact
        damaged, // emptied, cut short or written in place: what the connection reads is not its own
    };
    struct Change {
        Fate library = Fate::unchanged;
        Fate log = Fate::unchanged;
        // The first file found changed and what happened to it ("the library \"…\" was deleted or
        // moved away"); empty when neither was.
        std::string description;

        explicit operator bool() const { return !description.empty(); }
        bool damagedInPlace() const { return library == Fate::damaged || log == Fate::damaged; }
    };

    // Takes the files as they are now as the database's own; called once the connection has them
    // open and after each committed write.
    void record();
    enum class Since {
        record,         // nothing of the database's own was written since record()
        ownFailedWrite, // a write of its own failed part-way: it may have grown or written the log
    };
    Change whatChanged(Since since = Since::record) const;
    // After a failed write of the database's own that whatChanged(Since::ownFailedWrite) found
    // nothing wrong with: takes the log as it is now as its own. The library is not taken again, as
    // no write of its own changes it unless it commits.
    void recordLogAfterFailedWrite();

private:
    struct Seen {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0;
        timespec modified{};
    };
    static Seen look(const std::string& path);
    static Fate compare(const Seen& then, const Seen& now, bool allowGrowth, std::string& what);

    std::string path_;
    std::string logPath_;
    Seen library_, log_;
};

} // namespace store::detail
