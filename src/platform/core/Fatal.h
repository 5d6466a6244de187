#pragma once

#include <source_location>
#include <string_view>

namespace core {

// The status a fatal error ends the program with (EX_SOFTWARE).
inline constexpr int fatalErrorStatus = 70;

// Ends the program: prints "Fatal error: <message>: file <file name>, line <line>" to stderr,
// naming the caller's source file and line, then shows that same line through the presenter (see
// below), runs the exit handler (see below) and exits with status 70 without running destructors
// or atexit handlers.
[[noreturn]] void fatalError(std::string_view message,
                             std::source_location where = std::source_location::current());

// Shows the line of a fatal error to the user and returns once the user has seen it.
using FatalErrorPresenter = void (*)(std::string_view line);

// Installs the presenter for fatal errors raised on the calling thread (the main thread); those of
// other threads, and one raised while the presenter runs, are only printed. Null removes it.
void setFatalErrorPresenter(FatalErrorPresenter presenter);

// What must still happen when a fatal error ends the program, though nothing else is trusted
// (the sound fades out rather than stopping dead). It runs once, on the thread that raised the
// error, after the presenter; it must end by itself within a fraction of a second and may not rely
// on the state of the main thread. Any thread may install it; null removes it.
using FatalExitHandler = void (*)();
void setFatalExitHandler(FatalExitHandler handler);

// Runs the exit handler, unless it ran or runs already, and ends the program with the fatal
// error's status. For a fatal error ended another way than the presenter's return (a signal while
// the presenter shows); any thread.
[[noreturn]] void endFatally();

} // namespace core
