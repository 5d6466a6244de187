#pragma once

#include "platform/store/detail/FileImage.h"

#include <memory>
#include <string>

struct sqlite3_vfs;

namespace store::detail {

// An SQLite file system in which the only file is a database whose bytes are `image`, read-only:
// writes fail, and every other file (journal, write-ahead log, shared memory) is absent and cannot
// be made or deleted. Temporary files SQLite makes without a name go to the default file system,
// in the temporary folder. Registered under a name of its own, never as the default, for as long
// as the object lives, which must outlast every connection opened through it.
class ImageVfs {
public:
    explicit ImageVfs(std::unique_ptr<const FileImage> image);
    ~ImageVfs();
    ImageVfs(const ImageVfs&) = delete;
    ImageVfs& operator=(const ImageVfs&) = delete;

    // For sqlite3_open_v2, or the "vfs" parameter of a URI.
    const std::string& name() const { return name_; }

    struct Served;

private:
    std::unique_ptr<const FileImage> image_;
    std::string name_;
    std::unique_ptr<Served> served_;
    std::unique_ptr<sqlite3_vfs> vfs_;
};

} // namespace store::detail
