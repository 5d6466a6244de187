/*
 * Installing the shim makes every later SQLite open without a named VFS go through a wrapper
 * around whatever was the default before. Each opened file is a ShimFile header with the default
 * VFS's own file placed right behind it in the same block, and each call passes from the header to
 * that inner file. The module-level globals are shared by the shim and FullDisk: a FullDisk object
 * raises the full flag and restarts the count, and shimWrite reads both. installFillableDisk must
 * run before a connection opens, because a connection keeps the VFS it opened with.
 */
#include "FullDisk.h"

#include <sqlite3.h>

// A shim over the default VFS: each file it opens wraps a file of the default VFS, and every
// method passes through, except writes while the disk is full.

namespace store_test {
namespace {

// Plain globals with no locking: FullDisk sets them and every shimWrite on any connection reads
// them.
bool diskFull = false;
int refused = 0;
// Set once by installFillableDisk, and also serves as its guard against installing twice.
sqlite3_vfs* underlying = nullptr;

// base must stay the first member, so that the sqlite3_file pointer SQLite hands to each method
// can be cast back to ShimFile.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real; // the default VFS's file, in the same allocation right after this struct
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

// Only xWrite is refused; truncate and sync still reach the file. A refused write never touches
// the inner file, so its bytes stay as they were, and each refused call counts once.
int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (diskFull) {
        ++refused;
        return SQLITE_FULL;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}

int shimClose(sqlite3_file* file) {
    return real(file)->pMethods->xClose(real(file));
}
int shimRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xRead(real(file), data, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
}
int shimSync(sqlite3_file* file, int flags) {
    return real(file)->pMethods->xSync(real(file), flags);
}
int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}
int shimLock(sqlite3_file* file, int lock) {
    return real(file)->pMethods->xLock(real(file), lock);
}
int shimUnlock(sqlite3_file* file, int lock) {
    return real(file)->pMethods->xUnlock(real(file), lock);
}
int shimCheckReservedLock(sqlite3_file* file, int* result) {
    return real(file)->pMethods->xCheckReservedLock(real(file), result);
}
int shimFileControl(sqlite3_file* file, int operation, void* argument) {
    return real(file)->pMethods->xFileControl(real(file), operation, argument);
}
int shimSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int shimDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shimShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** memory) {
    return real(file)->pMethods->xShmMap(real(file), page, size, extend, memory);
}
int shimShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}
void shimShmBarrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int shimShmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
int shimFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, pages);
}
int shimUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// Version 3 fills in the shared-memory methods of version 2 and the fetch methods of version 3,
// and every one of them forwards to the inner file.
const sqlite3_io_methods shimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->base.pMethods = nullptr;
    // shim + 1 is the first byte after the header, which fits because szOsFile reserves
    // sizeof(ShimFile) plus the default VFS's size: with a default of N bytes, SQLite allocates
    // sizeof(ShimFile) + N.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // The status goes back to SQLite unchanged, including any failure.
    const int status = underlying->xOpen(underlying, name, shim->real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    if (shim->real->pMethods != nullptr)
        shim->base.pMethods = &shimMethods;
    return status;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    return underlying->xDelete(underlying, name, syncDirectory);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return underlying->xAccess(underlying, name, flags, result);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return underlying->xFullPathname(underlying, name, size, out);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return underlying->xRandomness(underlying, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return underlying->xSleep(underlying, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* now) {
    return underlying->xCurrentTime(underlying, now);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return underlying->xGetLastError(underlying, size, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return underlying->xCurrentTimeInt64(underlying, now);
}

} // namespace

void installFillableDisk() {
    // Static, because SQLite keeps the pointer to the registered VFS for as long as the process
    // runs.
    static sqlite3_vfs shim;
    if (underlying != nullptr)
        return;
    // A null name asks for the current default, which this call is about to replace.
    underlying = sqlite3_vfs_find(nullptr);
    shim = sqlite3_vfs{};
    // Version 2 stops at xCurrentTimeInt64, so the version 3 system-call hooks are never read from
    // this struct.
    shim.iVersion = 2;
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + underlying->szOsFile;
    shim.mxPathname = underlying->mxPathname;
    shim.zName = "fillable-disk";
    shim.xOpen = shimOpen;
    shim.xDelete = shimDelete;
    shim.xAccess = shimAccess;
    shim.xFullPathname = shimFullPathname;
    shim.xRandomness = shimRandomness;
    shim.xSleep = shimSleep;
    shim.xCurrentTime = shimCurrentTime;
    shim.xGetLastError = shimGetLastError;
    shim.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // The dynamic-library hooks are copied as they are rather than wrapped.
    shim.xDlOpen = underlying->xDlOpen;
    shim.xDlError = underlying->xDlError;
    shim.xDlSym = underlying->xDlSym;
    shim.xDlClose = underlying->xDlClose;
    // The second argument 1 makes this VFS the default for every later open.
    sqlite3_vfs_register(&shim, 1);
}

FullDisk::FullDisk() {
    // The count restarts here, so refusedWrites only reports writes refused since this object
    // began.
    diskFull = true;
    refused = 0;
}

FullDisk::~FullDisk() {
    diskFull = false;
}

int FullDisk::refusedWrites() {
    return refused;
}

} // namespace store_test
