#pragma once

#include <string>

namespace core {

// An exclusive lock on a folder, held on the folder itself (the folder is made when missing).
// Nothing in the folder takes part, so no file removed, replaced or made unreadable in it lets a
// second holder in; and a folder cannot be removed while it holds files. The lock belongs to the
// process for the rest of its life: the kernel lets it go when the process ends, however it ends,
// so a killed holder never keeps others out. Child processes the holder starts do not inherit it.
struct FolderLock {
    enum class Outcome {
        taken,  // this process holds the lock now (also when it already held it)
        inUse,  // another process holds it
        failed, // the folder could not be made, opened or locked; `reason` says why
    };
    Outcome outcome;
    std::string reason;
};

// Tries once to lock `folder`; never waits.
FolderLock lockFolder(const std::string& folder);

} // namespace core
