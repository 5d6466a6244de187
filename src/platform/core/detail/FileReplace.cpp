#include "platform/core/detail/FileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace core {
namespace {

namespace fs = std::filesystem;

// More than this many kept copies means something keeps breaking the file; the caller then
// refuses to write rather than lose one.
constexpr int maxKeptCopies = 100;

// The reason the bytes could not all be written; empty when they were.
std::string writeAll(int fd, std::string_view bytes) {
    const std::size_t total = bytes.size();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errnoText(errno);
        // A write that takes nothing sets no errno: whatever errno holds is an older failure's.
        if (written == 0)
            return "the write stopped after " + std::to_string(total - bytes.size()) + " of " +
                   std::to_string(total) + " bytes";
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A rename is a change to the folder's entries, which reach the disk with the folder and not
// with the file: until then a crash may bring back the old file, or neither. The reason of a
// failure, empty when none.
std::string syncFolder(const fs::path& folder) {
    const std::string failure = "its folder cannot be flushed to disk: ";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure + errnoText(errno);
    // EINVAL: a file system that keeps no folder to flush, where the rename is as durable as
    // it gets.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    const int cause = errno;
    ::close(fd);
    return flushed ? std::string() : failure + errnoText(cause);
}

} // namespace

std::error_code makePrivateFolders(const std::string& path) {
    std::error_code error;
    const fs::path folder = fs::absolute(path, error);
    if (error)
        return error;
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (part.empty() || part == made.root_path())
            continue;
        if (::mkdir(made.c_str(), S_IRWXU) == 0 || errno == EEXIST)
            continue;
        return {errno, std::generic_category()};
    }
    if (!fs::is_directory(folder, error))
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::string errnoText(int error) {
    return std::make_error_code(static_cast<std::errc>(error)).message();
}

std::string readFileAtMost(const std::string& path, std::size_t limit, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errnoText(errno);
    bytes.resize(limit + 1);
    std::size_t filled = 0;
    int error = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    ::close(fd);
    bytes.resize(filled);
    return error == 0 ? std::string() : errnoText(error);
}

std::string replaceFileContents(const std::string& path, std::string_view bytes) {
    std::error_code error;
    const fs::path target = fs::weakly_canonical(path, error);
    if (!error)
        error = makePrivateFolders(target.parent_path().string());
    if (error)
        return error.message();
    // One name per process: a stale file of that name can only be left by a process that died.
    const std::string temporary = target.string() + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errnoText(errno);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    std::string failure = writeAll(fd, bytes);
    if (failure.empty() && ::fsync(fd) != 0)
        failure = errnoText(errno);
    if (::close(fd) != 0 && failure.empty())
        failure = errnoText(errno);
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errnoText(errno);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    return syncFolder(target.parent_path());
}

KeptCopy keepCopyBeside(const std::string& path, const std::string& suffix) {
    for (int number = 1; number <= maxKeptCopies; ++number) {
        const std::string kept = path + suffix + (number == 1 ? "" : "." + std::to_string(number));
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return {kept, {}};
        if (errno == EEXIST)
            continue;
        // No hard links on this file system, or a symbolic link's target lies on another one.
        std::error_code error;
        if (fs::copy_file(path, kept, fs::copy_options::none, error))
            return {kept, {}};
        if (error == std::errc::file_exists)
            continue;
        std::error_code ignored;
        fs::remove(kept, ignored); // a partial copy
        return {{}, error.message()};
    }
    return {{}, std::to_string(maxKeptCopies) + " earlier copies are already kept"};
}

} // namespace core
