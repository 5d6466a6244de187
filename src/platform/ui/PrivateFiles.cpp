#include "platform/ui/detail/PrivateFiles.h"

#include <optional>
#include <sys/stat.h>

namespace ui::detail {
namespace {

std::optional<mode_t> usersMask;

} // namespace

void makeFilesPrivate() {
    // One mask for the whole process: SQLite makes the library and its log itself, and Qt the
    // artwork files, and none of them is told a mode.
    usersMask = ::umask(S_IRWXG | S_IRWXO);
}

void withUsersFileMask(const std::function<void()>& start) {
    if (!usersMask) {
        start();
        return;
    }
    const mode_t appMask = ::umask(*usersMask);
    start();
    ::umask(appMask);
}

} // namespace ui::detail
