/*
 * Starts and watches the child processes of the end-to-end tests through posix_spawnp, each with
 * this process's environment plus a set of changes. ChildProcess owns one child, reaps it with
 * non-blocking waitpid, and ends one still running when destroyed. runCommand captures a command's
 * standard output under a deadline. startAndWaitUntilReady and VirtualDisplay give the child the
 * write end of a pipe and wait for it to write there. Exit codes come back as the exit status, or
 * as 128 plus the signal number the way shells report them.
 */
#include "e2e/Processes.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace e2e {
namespace {

// Copies environ, dropping every variable named in changes, then appends those that carry a value.
// So {"DISPLAY", ":3"} replaces an inherited DISPLAY, and {"DISPLAY", nullopt} removes it.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        // An entry without '=' makes find return npos, so the whole entry is taken as the name.
        const std::string name = variable.substr(0, variable.find('='));
        if (!changes.contains(name))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            variables.push_back(name + "=" + *value);
    }
    return variables;
}

// The pointers point into the strings' own buffers, so they stay valid only while those strings
// live unchanged; spawn keeps both alive across the call. The trailing nullptr ends the list, as
// exec-style calls expect.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(std::vector<std::string> arguments, const EnvironmentChanges& changes,
            posix_spawn_file_actions_t* actions) {
    auto environment = environmentWith(changes);
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number instead of setting errno,
    // hence strerror(error).
    const int error = posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
    if (error != 0) {
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    }
    return pid;
}

// A child killed by SIGKILL (9), for example, reports 137.
int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    return 128 + WTERMSIG(waitStatus);
}

} // namespace

// Checks the condition before the deadline, so one that already holds returns true at once.
// Otherwise it retries every 50 ms and gives up once hangGuard has passed.
bool eventually(const std::function<bool()>& holds) {
    const auto giveUp = std::chrono::steady_clock::now() + hangGuard;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const EnvironmentChanges& changes,
                           const std::vector<int>& inheritedDescriptors, Output output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::discarded) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    for (int descriptor : inheritedDescriptors) {
        // Duplicating a descriptor onto itself clears its close-on-exec flag in the child.
        posix_spawn_file_actions_adddup2(&actions, descriptor, descriptor);
    }
    processId = spawn(arguments, changes, &actions);
    posix_spawn_file_actions_destroy(&actions);
}

// Sends SIGTERM and allows 5 s; if the child is still running, sends SIGKILL and allows another 5
// s.
ChildProcess::~ChildProcess() {
    if (reaped)
        return;
    signal(SIGTERM);
    // Only a test that already failed gets here with its child running: no reason to wait long.
    if (!waitForExit(std::chrono::seconds(5))) {
        signal(SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
}

// Polls every 10 ms. It returns nullopt on timeout, on a waitpid error, and on any call after the
// child was reaped, since the loop then never runs.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped) {
        int waitStatus = 0;
        const pid_t done = waitpid(processId, &waitStatus, WNOHANG);
        if (done == processId) {
            reaped = true;
            return statusOf(waitStatus);
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Once reaped, the process id no longer belongs to this child and may be reused, so no signal is
// sent.
void ChildProcess::signal(int signalNumber) const {
    if (!reaped)
        kill(processId, signalNumber);
}

// The callback receives the pipe's write-end number to put on the child's command line. Closing
// the parent's copy means the read sees end of file if the child exits or closes it without
// writing, so ready is true only when one byte arrives.
ReadyChild startAndWaitUntilReady(
    const std::function<std::vector<std::string>(const std::string& readyDescriptor)>& arguments) {
    int readyPipe[2];
    if (pipe2(readyPipe, O_CLOEXEC) != 0)
        return {};
    ReadyChild child;
    child.process =
        std::make_unique<ChildProcess>(arguments(std::to_string(readyPipe[1])),
                                       EnvironmentChanges{}, std::vector<int>{readyPipe[1]});
    ::close(readyPipe[1]);
    char byte = 0;
    ssize_t got = 0;
    do {
        // A read interrupted by a signal is retried rather than taken as failure.
        got = ::read(readyPipe[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    ::close(readyPipe[0]);
    child.ready = got == 1;
    return child;
}

// Only standard output is captured; standard error is inherited. Reading stops at end of file or
// at the deadline; at the deadline the child is sent SIGKILL, so the blocking waitpid returns and
// the status reads 137.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const EnvironmentChanges& changes, std::chrono::milliseconds timeout) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const pid_t pid = spawn(arguments, changes, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing this copy of the write end, the read would never see end of file.
    close(output[1]);

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        pollfd readable{output[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        // A timed-out or interrupted poll loops back, so the time left is recomputed.
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(output[0]);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    result.status = statusOf(waitStatus);
    return result;
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return children;
    while (dirent* entry = readdir(processes)) {
        // Entries that are not numbers, such as "self", give 0 through atoi and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name field may hold spaces; the parent id is the second field after its ')'.
        const auto end = line.rfind(')');
        // A process that ended between readdir and the open leaves an empty line, which is skipped
        // here.
        if (end == std::string::npos)
            continue;
        char state = 0;
        int parentId = 0;
        if (std::sscanf(line.c_str() + end + 1, " %c %d", &state, &parentId) == 2 &&
            parentId == parent) {
            children.push_back(pid);
        }
    }
    closedir(processes);
    return children;
}

// With -displayfd, Xvfb writes its display number to the given descriptor. The loop reads until a
// newline, end of file, or a wait of hangGuard with no data. An empty reply throws, and stoi
// parses the number, so "1\n" gives display 1.
VirtualDisplay::VirtualDisplay(int width, int height, const std::string& framebufferFolder)
    : folder(framebufferFolder) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server.emplace(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp", "-fbdir", folder},
        EnvironmentChanges{}, std::vector<int>{ready[1]}, ChildProcess::Output::discarded);
    // Closing the parent's copy makes the read see end of file if Xvfb exits without writing.
    close(ready[1]);
    // The server writes its display number once it accepts clients.
    std::string text;
    char buffer[32];
    pollfd readable{ready[0], POLLIN, 0};
    const int guardMilliseconds = static_cast<int>(std::chrono::milliseconds(hangGuard).count());
    while (text.find('\n') == std::string::npos && poll(&readable, 1, guardMilliseconds) > 0) {
        const ssize_t count = read(ready[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(ready[0]);
    if (text.empty())
        throw std::runtime_error("Xvfb did not start");
    number = std::stoi(text);
}

// The shell's command -v succeeds only when the name resolves to something it can run.
bool commandExists(const std::string& name) {
    return runCommand({"sh", "-c", "command -v " + name}, {}).status == 0;
}

} // namespace e2e
