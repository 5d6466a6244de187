/*
 * Detects whether another program has deleted, replaced, shortened or written the library file or
 * its "-wal" log since the last snapshot. record takes a stat snapshot of both paths, and
 * recordLogAfterFailedWrite refreshes only the log's. whatChanged stats both paths again and
 * passes each through compare, which turns the first difference it finds into a Fate and a short
 * phrase.
 */
#include "platform/store/detail/FileWatch.h"

#include <sys/stat.h>

namespace store::detail {

FileWatch::FileWatch(std::string path) : path_(std::move(path)), logPath_(path_ + "-wal") {
}

// A failed stat, such as a missing file, gives {} rather than an error.
FileWatch::Seen FileWatch::look(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

void FileWatch::record() {
    library_ = look(path_);
    log_ = look(logPath_);
}

void FileWatch::recordLogAfterFailedWrite() {
    log_ = look(logPath_);
}

// Checks run from gravest to least: gone, then replaced (device or inode differ), then shrunk,
// then any size or time change. The first one that applies sets what and decides the result. With
// allowGrowth, a same-identity file that did not shrink passes even if its time changed.
FileWatch::Fate FileWatch::compare(const Seen& then, const Seen& now, bool allowGrowth,
                                   std::string& what) {
    // A log that was not there yet is made by the next write.
    if (!then.exists)
        return Fate::unchanged;
    if (!now.exists) {
        what = "was deleted or moved away";
        return Fate::takenAway;
    }
    if (now.device != then.device || now.inode != then.inode) {
        what = "was replaced by another file";
        return Fate::takenAway;
    }
    // Emptying is told apart from other shrinking: 4096 bytes then 0 gives "was emptied", while
    // 4096 then 1024 gives "was cut short (from 4096 to 1024 bytes)".
    if (now.size < then.size && now.size == 0) {
        what = "was emptied";
        return Fate::damaged;
    }
    if (now.size < then.size) {
        what = "was cut short (from " + std::to_string(then.size) + " to " +
               std::to_string(now.size) + " bytes)";
        return Fate::damaged;
    }
    if (allowGrowth)
        return Fate::unchanged;
    if (now.size != then.size || now.modified.tv_sec != then.modified.tv_sec ||
        now.modified.tv_nsec != then.modified.tv_nsec) {
        what = "was written by another program";
        return Fate::damaged;
    }
    return Fate::unchanged;
}

FileWatch::Change FileWatch::whatChanged(Since since) const {
    Change change;
    std::string libraryWhat, logWhat;
    // A write of the database's own goes into the log; the library itself changes only when a
    // committed write is copied into it.
    change.library = compare(library_, look(path_), false, libraryWhat);
    // The log may grow only when since is Since::ownFailedWrite; otherwise any change in its size
    // or time counts as damage.
    change.log = compare(log_, look(logPath_), since == Since::ownFailedWrite, logWhat);
    // When both files changed, only the library's phrase is reported.
    if (!libraryWhat.empty())
        change.description = "the library \"" + path_ + "\" " + libraryWhat;
    else if (!logWhat.empty())
        change.description = "the library's write-ahead log \"" + logPath_ + "\" " + logWhat;
    return change;
}

} // namespace store::detail
