#include "platform/core/FolderLock.h"

#include "platform/core/detail/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace core {
namespace {

// The folders this process holds, by canonical path. flock() locks belong to an open file
// description, so a second open of the same folder by this process would find it locked.
std::map<std::string, int>& heldLocks() {
    static std::map<std::string, int> held;
    return held;
}

} // namespace

FolderLock lockFolder(const std::string& folder) {
    static std::mutex guard;
    const std::scoped_lock locked(guard);
    std::error_code error = makePrivateFolders(folder);
    if (error)
        return {FolderLock::Outcome::failed,
                "cannot make the folder \"" + folder + "\": " + error.message()};
    const std::string canonical = std::filesystem::weakly_canonical(folder, error).string();
    if (heldLocks().contains(canonical))
        return {FolderLock::Outcome::taken, {}};

    const int descriptor = ::open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return {FolderLock::Outcome::failed,
                "cannot open the folder \"" + canonical + "\": " + std::strerror(errno)};
    int status = 0;
    do {
        status = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        const int cause = errno;
        ::close(descriptor);
        if (cause == EWOULDBLOCK)
            return {FolderLock::Outcome::inUse, {}};
        return {FolderLock::Outcome::failed,
                "cannot lock the folder \"" + canonical + "\": " + std::strerror(cause)};
    }
    // Kept open for the life of the process: closing it would let the lock go.
    heldLocks().emplace(canonical, descriptor);
    return {FolderLock::Outcome::taken, {}};
}

} // namespace core
