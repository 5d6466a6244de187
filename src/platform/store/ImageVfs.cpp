/*
 * Serves one read-only FileImage to SQLite as a file system of its own. The constructor fills a
 * sqlite3_vfs with the functions below, points its pAppData at a Served pair of the image and the
 * default file system, and registers it under a distinct name; the destructor unregisters it. A
 * main database opened through it reads its bytes from the image and refuses writes, truncation
 * and deletion. Unnamed temporary files, loadable libraries, randomness, sleep and the clock are
 * passed on to the default file system.
 */
#include "platform/store/detail/ImageVfs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace store::detail {

// What every function of the file system reaches through pAppData.
struct ImageVfs::Served {
    const FileImage* image;
    sqlite3_vfs* fallback; // the default file system, for temporary files and the clock
};

namespace {

using Served = ImageVfs::Served;

// Every file-system function below gets its image and fallback from pAppData, which the ImageVfs
// constructor sets.
Served& servedBy(sqlite3_vfs* vfs) {
    return *static_cast<Served*>(vfs->pAppData);
}

// Laid over the sqlite3_file buffer that SQLite allocates. base comes first so that the buffer can
// be cast to ImageFile and back.
struct ImageFile {
    sqlite3_file base;
    const FileImage* image;
};

const FileImage& imageOf(sqlite3_file* file) {
    return *reinterpret_cast<ImageFile*>(file)->image;
}

int closeFile(sqlite3_file*) {
    return SQLITE_OK;
}

// Copies what the image holds of the requested range. When the request runs past the image's end,
// the missing tail is zero-filled and SQLITE_IOERR_SHORT_READ is returned. For a 1000-byte image,
// 512 bytes at offset 768 copy 232 bytes and zero 280; an offset of 1000 or more copies nothing.
int readFile(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
    const FileImage& image = imageOf(file);
    auto* bytes = static_cast<unsigned char*>(into);
    const auto wanted = static_cast<std::uint64_t>(amount);
    const auto from = static_cast<std::uint64_t>(offset);
    const std::uint64_t size = image.size();
    const std::uint64_t available = from < size ? std::min(wanted, size - from) : 0;
    if (available > 0 && !image.read(from, bytes, static_cast<std::size_t>(available)))
        return SQLITE_IOERR_READ;
    if (available < wanted) {
        // SQLite requires the rest of a short read to be zeros.
        std::memset(bytes + available, 0, static_cast<std::size_t>(wanted - available));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int refuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_IOERR_WRITE;
}

int refuseTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_IOERR_TRUNCATE;
}

int syncNothing(sqlite3_file*, int) {
    return SQLITE_OK;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(imageOf(file).size());
    return SQLITE_OK;
}

// Nothing else can change the image, so there is nothing to lock against.
int lockNothing(sqlite3_file*, int) {
    return SQLITE_OK;
}

int noReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int noFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file*) {
    return 4096;
}

// Tells SQLite the file's content cannot change while it is open.
int deviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

// Version 1: no shared memory and no memory map, so every page comes through readFile.
constexpr sqlite3_io_methods imageMethods = {
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = refuseWrite,
    .xTruncate = refuseTruncate,
    .xSync = syncNothing,
    .xFileSize = fileSize,
    .xLock = lockNothing,
    .xUnlock = lockNothing,
    .xCheckReservedLock = noReservedLock,
    .xFileControl = noFileControl,
    .xSectorSize = sectorSize,
    .xDeviceCharacteristics = deviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

// Only the main database is served from the image; a journal, log or other named file is refused
// with SQLITE_CANTOPEN. pMethods is cleared first so that a refused open leaves no methods for
// SQLite to call on the file.
int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    Served& served = servedBy(vfs);
    file->pMethods = nullptr;
    // Temporary files have no name and live in the temporary folder, never beside the library;
    // keeping them on disk keeps a large sort or index out of memory.
    if (name == nullptr)
        return served.fallback->xOpen(served.fallback, name, file, flags, outFlags);
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0)
        return SQLITE_CANTOPEN;
    auto* opened = reinterpret_cast<ImageFile*>(file);
    opened->image = served.image;
    opened->base.pMethods = &imageMethods;
    // Reports the file as opened read-only, whatever access was asked for.
    if (outFlags != nullptr)
        *outFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int refuseDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}

// No journal, log or shared-memory file is ever there to be found.
int accessNothing(sqlite3_vfs*, const char*, int, int* exists) {
    *exists = 0;
    return SQLITE_OK;
}

// Names are used exactly as given. The name and its terminator must fit in size bytes: with size
// 10, a 9-character name fits and a 10-character name is refused.
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    const std::size_t length = std::strlen(name);
    if (size <= 0 || length >= static_cast<std::size_t>(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

void* dlOpen(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xDlOpen(fallback, name);
}

void dlError(sqlite3_vfs* vfs, int size, char* message) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    fallback->xDlError(fallback, size, message);
}

void (*dlSym(sqlite3_vfs* vfs, void* library, const char* symbol))() {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xDlSym(fallback, library, symbol);
}

void dlClose(sqlite3_vfs* vfs, void* library) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    fallback->xDlClose(fallback, library);
}

int randomness(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xRandomness(fallback, size, out);
}

int sleepFor(sqlite3_vfs* vfs, int microseconds) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xSleep(fallback, microseconds);
}

int currentTime(sqlite3_vfs* vfs, double* now) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xCurrentTime(fallback, now);
}

int lastError(sqlite3_vfs* vfs, int size, char* message) {
    sqlite3_vfs* fallback = servedBy(vfs).fallback;
    return fallback->xGetLastError(fallback, size, message);
}

} // namespace

ImageVfs::ImageVfs(std::unique_ptr<const FileImage> image)
    : image_(std::move(image)), vfs_(std::make_unique<sqlite3_vfs>()) {
    // Each image is a file system of its own, so no connection can reach another's image.
    static std::atomic<unsigned> made{0};
    // The shared counter gives each instance a distinct name. zName points into name_, which lives
    // as long as the registration.
    name_ = "morvella-image-" + std::to_string(made.fetch_add(1));
    // sqlite3_vfs_find needs an initialized library, so initialization comes first.
    sqlite3_initialize();
    sqlite3_vfs* fallback = sqlite3_vfs_find(nullptr);
    served_ = std::make_unique<Served>(Served{image_.get(), fallback});
    sqlite3_vfs& vfs = *vfs_;
    vfs.iVersion = 1;
    // Temporary files opened through the fallback use the same buffer, so it must be large enough
    // for either kind of file.
    vfs.szOsFile = std::max(static_cast<int>(sizeof(ImageFile)), fallback->szOsFile);
    vfs.mxPathname = fallback->mxPathname;
    vfs.zName = name_.c_str();
    vfs.pAppData = served_.get();
    vfs.xOpen = openFile;
    vfs.xDelete = refuseDelete;
    vfs.xAccess = accessNothing;
    vfs.xFullPathname = fullPathname;
    vfs.xDlOpen = dlOpen;
    vfs.xDlError = dlError;
    vfs.xDlSym = dlSym;
    vfs.xDlClose = dlClose;
    vfs.xRandomness = randomness;
    vfs.xSleep = sleepFor;
    vfs.xCurrentTime = currentTime;
    vfs.xGetLastError = lastError;
    // The 0 leaves the default file system as it is; connections reach this one only by its name.
    sqlite3_vfs_register(vfs_.get(), 0);
}

ImageVfs::~ImageVfs() {
    sqlite3_vfs_unregister(vfs_.get());
}

} // namespace store::detail
