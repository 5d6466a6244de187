/*
 * Sets up the private XDG folders and session bus that the screen benchmarks run against.
 * XdgFolders makes a unique folder under the temp path and deletes it when destroyed; its
 * variables go to child processes through environment() or to this process. SessionBus starts
 * dbus-daemon and reads the bus address it prints on a pipe.
 */
#include "BenchSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

XdgFolders::XdgFolders() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvella-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    for (const char* name : {"data", "config", "cache", "runtime"}) {
        std::filesystem::create_directories(root / name);
    }
    // The runtime folder must be private to its owner (0700), as the XDG spec requires.
    chmod((root / "runtime").c_str(), 0700);
}

XdgFolders::~XdgFolders() {
    // Errors are ignored so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

e2e::EnvironmentChanges XdgFolders::environment() const {
    return {{"XDG_DATA_HOME", (root / "data").string()},
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_CACHE_HOME", (root / "cache").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()}};
}

void XdgFolders::applyToThisProcess() const {
    for (const auto& [name, value] : environment())
        setenv(name.c_str(), value->c_str(), 1);
}

SessionBus::SessionBus() {
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    daemon.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                            "--print-address=" + std::to_string(address[1])},
                   e2e::EnvironmentChanges{}, std::vector<int>{address[1]},
                   e2e::ChildProcess::Output::discarded);
    // The parent's copy of the write end is closed so that a read gets end-of-file if the daemon
    // exits without printing an address.
    close(address[1]);
    char buffer[512];
    pollfd readable{address[0], POLLIN, 0};
    // Reads until a newline arrives, giving up if any single wait lasts longer than 10 s.
    while (busAddress.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
        const ssize_t count = read(address[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        busAddress.append(buffer, static_cast<std::size_t>(count));
    }
    close(address[0]);
    if (busAddress.empty())
        throw std::runtime_error("dbus-daemon did not start");
    busAddress.erase(busAddress.find('\n'));
}

} // namespace bench
