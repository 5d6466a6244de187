#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace media_testing {

// A D-Bus session daemon of the test's own, so that tests never touch the desktop's bus. Start it
// before anything uses QDBusConnection::sessionBus(): Qt connects once per process, to the address
// in DBUS_SESSION_BUS_ADDRESS at that moment. The daemon ends with this object, and also with the
// test process if that dies first, so no daemon is ever left behind.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& address() const { return busAddress; }

private:
    QProcess daemon;
    QString busAddress;
};

struct ClientResult {
    int exitCode = -1;
    QString output; // standard output, trimmed
};

// Runs playerctl against our player while the Qt event loop runs, so that the player's handlers,
// which run on this (the main) thread, can answer it.
ClientResult runPlayerctl(const QStringList& arguments);

// Runs the Qt event loop until `condition` holds; false if it never did (a generous guard against
// a hang, not a time limit on the behaviour).
bool spinUntil(const std::function<bool()>& condition);

} // namespace media_testing
