#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <string>
#include <vector>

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

// Calls our player (org.mpris.MediaPlayer2.morvella) over `connection` while the Qt event loop
// runs, so that the player, on this same thread, can answer; the reply, or an error message.
QDBusMessage callPlayer(const QDBusConnection& connection, const QString& interface,
                        const QString& method, const QVariantList& arguments = {});
// The value of one of the player's properties, read the way a remote control reads it.
QVariant playerProperty(const QDBusConnection& connection, const QString& interface,
                        const QString& name);

// Collects the PropertiesChanged signals of the player interface, seen from a connection of its
// own, as a remote control sees them.
class PropertiesObserver : public QObject {
    Q_OBJECT

public:
    explicit PropertiesObserver(const QString& connectionName = "observer");

    // Every announcement the player has made so far that was not taken yet, oldest first, each
    // as its changed properties in name order: "CanPause=false PlaybackStatus=Paused", with
    // Metadata as "Metadata=<title>". Waits for the player to answer a call that changes nothing
    // first: it answers after every signal it sent before, so none is still on its way.
    std::vector<std::string> take();

    std::vector<QVariantMap> changes;
    QDBusConnection connection;

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
};

} // namespace media_testing
