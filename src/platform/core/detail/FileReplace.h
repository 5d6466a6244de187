#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace core {

// The system's text for an errno value.
std::string errnoText(int error);

// Makes the folder and whichever of its parents are missing, each readable by its owner alone
// (0700: the library and settings are nobody else's). Folders already there keep their modes.
std::error_code makePrivateFolders(const std::string& path);

// Reads at most `limit + 1` bytes of the file into `bytes`, so that a file that grew since it was
// measured still costs no more (the caller takes that size as too large). Returns the reason of a
// failure, empty when none.
std::string readFileAtMost(const std::string& path, std::size_t limit, std::string& bytes);

// Replaces the contents of the file at `path` (creating it and its folder if needed): the bytes go
// to a new file beside it, are flushed to disk, and that file is renamed over the old one, so a
// failure at any step leaves the old file whole; the folder is flushed after the rename, so the new
// contents outlive a crash. A symbolic link at `path` is kept and its target
// replaced; the old file's permissions carry over, and a new file is its owner's alone (0600).
// Returns the reason of a failure, empty when none.
std::string replaceFileContents(const std::string& path, std::string_view bytes);

// Keeps what is at `path` (a regular file) under the first free name of `path + suffix`,
// `path + suffix + ".2"`, ".3"... An earlier copy is never overwritten. A hard link is made where
// the file system allows, so even a large file costs nothing and is not read.
struct KeptCopy {
    std::string path;  // empty on failure
    std::string error; // the reason of a failure
};
KeptCopy keepCopyBeside(const std::string& path, const std::string& suffix);

} // namespace core
