#include "platform/core/Fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace core {
namespace {

std::atomic<FatalErrorPresenter> installedPresenter{nullptr};
std::atomic<std::thread::id> presenterThread{};
std::atomic<bool> presenting{false};
std::atomic<FatalExitHandler> installedExitHandler{nullptr};
std::atomic<bool> exiting{false};

} // namespace

void setFatalErrorPresenter(FatalErrorPresenter presenter) {
    presenterThread = std::this_thread::get_id();
    installedPresenter = presenter;
}

void setFatalExitHandler(FatalExitHandler handler) {
    installedExitHandler = handler;
}

[[noreturn]] void fatalError(std::string_view message, std::source_location where) {
    std::string file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string::npos)
        file.erase(0, slash + 1);
    const std::string line = "Fatal error: " + std::string(message) + ": file " + file + ", line " +
                             std::to_string(where.line());
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The presenter runs the event loop while it shows the line; a fatal error from in there only
    // prints, or the program would never end.
    const FatalErrorPresenter presenter = installedPresenter;
    if (presenter != nullptr && std::this_thread::get_id() == presenterThread &&
        !presenting.exchange(true))
        presenter(line);
    endFatally();
}

void endFatally() {
    // A fatal error raised inside the handler, or on another thread meanwhile, ends the program
    // without running it again.
    const FatalExitHandler exitHandler = installedExitHandler;
    if (exitHandler != nullptr && !exiting.exchange(true))
        exitHandler();
    // No destructors: the program's state is not to be trusted past this point.
    std::_Exit(fatalErrorStatus);
}

} // namespace core
