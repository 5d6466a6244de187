#include "platform/media/SessionBus.h"

#include "platform/core/Console.h"
#include "platform/media/MediaService.h"

#include <QDBusError>
#include <QString>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace media {
namespace {

// Why no bus runs, once avoidSessionBusAutolaunch() found none.
std::string& missingBus() {
    static std::string reason;
    return reason;
}

// The socket a desktop session puts its bus at, where libdbus looks when no address is given.
std::string runtimeSocketPath() {
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder != nullptr && *runtimeFolder != '\0')
        return std::string(runtimeFolder) + "/bus";
    return "/run/user/" + std::to_string(::getuid()) + "/bus";
}

} // namespace

void avoidSessionBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return;
    const std::string socketPath = runtimeSocketPath();
    struct stat socket {};
    if (::stat(socketPath.c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode))
        return;
    missingBus() = "DBUS_SESSION_BUS_ADDRESS is not set and nothing listens at " + socketPath;
    // Anything in the process that asks for the bus (Qt's accessibility bridge does) now fails at
    // once instead of starting a daemon.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
}

std::optional<QDBusConnection> sessionBus() {
    static bool told = false;
    std::string reason = missingBus();
    if (reason.empty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            return bus;
        reason = bus.lastError().message().toStdString();
    }
    if (!told) {
        told = true;
        core::printLine(
            "No D-Bus session bus: media keys are off and the screen saver may start (" + reason +
            ")");
    }
    return std::nullopt;
}

} // namespace media
