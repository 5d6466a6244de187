#include "platform/store/detail/FileWatch.h"

#include <sys/stat.h>

namespace store::detail {

FileWatch::FileWatch(std::string path) : path_(std::move(path)), logPath_(path_ + "-wal") {
}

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

std::string FileWatch::compare(const std::string& name, const Seen& then, const Seen& now,
                               Since since) {
    // A log that was not there yet is made by the next write.
    if (!then.exists)
        return {};
    if (!now.exists)
        return name + " was deleted or moved away";
    if (now.device != then.device || now.inode != then.inode)
        return name + " was replaced by another file";
    if (now.size < then.size && now.size == 0)
        return name + " was emptied";
    if (now.size < then.size) {
        return name + " was cut short (from " + std::to_string(then.size) + " to " +
               std::to_string(now.size) + " bytes)";
    }
    if (since == Since::ownWrite)
        return {};
    if (now.size != then.size || now.modified.tv_sec != then.modified.tv_sec ||
        now.modified.tv_nsec != then.modified.tv_nsec) {
        return name + " was written by another program";
    }
    return {};
}

std::string FileWatch::whatChanged(Since since) const {
    std::string change = compare("the library \"" + path_ + "\"", library_, look(path_), since);
    if (change.empty()) {
        change = compare("the library's write-ahead log \"" + logPath_ + "\"", log_, look(logPath_),
                         since);
    }
    return change;
}

bool FileWatch::onlyTheLogWasTakenAway() const {
    if (!compare({}, library_, look(path_), Since::record).empty())
        return false;
    const Seen log = look(logPath_);
    return log_.exists && (!log.exists || log.device != log_.device || log.inode != log_.inode);
}

} // namespace store::detail
