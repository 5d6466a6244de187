#include "platform/ui/detail/TerminationSignals.h"

#include <QObject>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace ui::testing {
namespace {

std::set<int> openSockets() {
    std::set<int> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode))
            sockets.insert(descriptor);
    }
    return sockets;
}

// Puts back what the handledSignals did before, so that the rest of the tests end on them as usual.
class SavedSignalActions {
public:
    SavedSignalActions() {
        for (std::size_t i = 0; i < handledSignals.size(); ++i)
            sigaction(handledSignals[i], nullptr, &saved[i]);
    }
    ~SavedSignalActions() {
        for (std::size_t i = 0; i < handledSignals.size(); ++i)
            sigaction(handledSignals[i], &saved[i], nullptr);
    }
    SavedSignalActions(const SavedSignalActions&) = delete;
    SavedSignalActions& operator=(const SavedSignalActions&) = delete;

private:
    static constexpr std::array<int, 3> handledSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved{};
};

// A browser the app opens must hold neither end of the signal pipe, and neither end may ever hold
// up the handler (a full pipe) or the event loop (an empty one).
TEST(TerminationSignalsTest, ThePipeClosesOnExecAndNeverBlocks) {
    const SavedSignalActions restored;
    const std::set<int> before = openSockets();
    QObject parent;
    detail::quitOnTerminationSignals(&parent);
    std::vector<int> sockets;
    for (const int descriptor : openSockets()) {
        if (!before.contains(descriptor))
            sockets.push_back(descriptor);
    }
    ASSERT_EQ(sockets.size(), 2u);
    for (const int descriptor : sockets) {
        SCOPED_TRACE(descriptor);
        EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_NE(::fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
    }
}

} // namespace
} // namespace ui::testing
