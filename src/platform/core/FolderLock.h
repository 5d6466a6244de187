#pragma once

#include <string>

namespace core {

// An exclusive lock on a folder, taken through a lock file in it ("<folder>/.lock", the folder is
// made when missing). The lock belongs to the process for the rest of its life: the kernel lets
// it go when the process ends, however it ends, so a killed holder never keeps others out. Child
// processes the holder starts do not inherit it.
struct FolderLock {
    enum class Outcome {
        taken,  // this process holds the lock now (also when it already held it)
        inUse,  // another process holds it
        failed, // the lock file could not be made or locked; `reason` says why
    };
    Outcome outcome;
    std::string reason;
};

// Tries once to lock `folder`; never waits.
FolderLock lockFolder(const std::string& folder);

} // namespace core
