#pragma once

namespace store_test {

// Makes SQLite's default file system one whose disk can be made full. Connections keep the file
// system they were opened with, so call this before the library is opened. Calling it again does
// nothing.
void installFillableDisk();

// For fixtures: as a base listed before the one that opens the library, it installs the disk in
// time.
struct FillableDiskInstalled {
    FillableDiskInstalled() { installFillableDisk(); }
};

// While one lives, the disk of installFillableDisk() is full: every write to a file (the library,
// its write-ahead log) fails with SQLITE_FULL, as on a full disk. Reads go on.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Writes refused since this one began.
    static int refusedWrites();
};

} // namespace store_test
