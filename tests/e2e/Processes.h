#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// How long a test waits for a sign from a child (a window, a line, an exit, a sound) before it
// gives up: a guard against a hang, far beyond what a loaded machine needs, never a measure.
inline constexpr std::chrono::seconds hangGuard{60};

// Asks until `holds` is true (true), or until the guard against a hang runs out (false).
bool eventually(const std::function<bool()>& holds);

// The environment of this process with some variables set (a value) or removed (nullopt).
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// A child process, ended (SIGTERM, then SIGKILL) and reaped when this goes, so a failing test
// leaves nothing running.
class ChildProcess {
public:
    enum class Output { shown, discarded };
    ChildProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                 const std::vector<int>& inheritedDescriptors = {}, Output output = Output::shown);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return processId; }
    // Waits for the exit; its status (the signal number plus 128 for a signal) or nothing when
    // the time ran out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void signal(int signalNumber) const;

private:
    pid_t processId = -1;
    bool reaped = false;
};

// Starts a child that says it is ready by writing one byte on a pipe: `arguments` gets the number
// of the pipe's write end, which the child inherits. Returns once the byte came (`ready`) or the
// child closed the pipe without it, for instance by exiting.
struct ReadyChild {
    std::unique_ptr<ChildProcess> process;
    bool ready = false;
};
ReadyChild startAndWaitUntilReady(
    const std::function<std::vector<std::string>(const std::string& readyDescriptor)>& arguments);

// Runs a command to its end (at most `timeout`); its exit status and standard output.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const EnvironmentChanges& changes,
                         std::chrono::milliseconds timeout = hangGuard);

// The direct children of a process.
std::vector<pid_t> childrenOf(pid_t parent);

// An X server of its own on a free display, whose screen is readable as a file.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height, const std::string& framebufferFolder);
    std::string name() const { return ":" + std::to_string(number); }
    // The screen's framebuffer file (XWD).
    std::string framebufferPath() const { return folder + "/Xvfb_screen0"; }

private:
    std::string folder;
    int number = -1;
    std::optional<ChildProcess> server;
};

bool commandExists(const std::string& name);

} // namespace e2e
