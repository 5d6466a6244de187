/*
 * Helpers for tests that talk to the app's media player over D-Bus: a private session daemon, a
 * playerctl runner, calls that look synchronous, and a collector of property-change signals. Every
 * wait goes through spinUntil, which runs the Qt event loop instead of blocking, because the
 * player being tested answers on this same thread. The guard only ends a hung test. take() depends
 * on D-Bus ordering: the reply to a later call arrives after the signals the player sent before
 * it.
 */
#include "BusTestSupport.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/prctl.h>

namespace media_testing {
namespace {
// The upper bound on every wait, 20 seconds. Reaching it means something hung, not that an answer
// was slow.
constexpr int guardMilliseconds = 20000;
}

PrivateSessionBus::PrivateSessionBus() {
    // Ties the daemon's life to this process: a crashed test leaves no daemon running.
    daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // --print-address=1 makes the daemon write its address on standard output. The constructor
    // reads that address as one line once output is ready.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(guardMilliseconds)) {
        throw std::runtime_error("dbus-daemon did not start");
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    // Overwrites the process environment so that session-bus connections made later in this
    // process reach the private daemon.
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    // Asks the daemon to exit, and kills it only if it has not finished within waitForFinished's
    // default wait.
    daemon.terminate();
    if (!daemon.waitForFinished())
        daemon.kill();
}

ClientResult runPlayerctl(const QStringList& arguments) {
    QProcess client;
    client.start("playerctl", QStringList{"-p", "morvella"} + arguments);
    // Spins instead of calling waitForFinished, so that the player on this thread can answer the
    // client meanwhile. A client that times out is killed and reaped, and the default result, exit
    // code -1, is returned.
    if (!spinUntil([&] { return client.state() == QProcess::NotRunning; })) {
        client.kill();
        client.waitForFinished();
        return {};
    }
    // A crashed client also gives -1 and no output, whatever exitCode would report.
    if (client.exitStatus() != QProcess::NormalExit)
        return {};
    return {client.exitCode(), QString::fromUtf8(client.readAllStandardOutput()).trimmed()};
}

bool spinUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, guardMilliseconds);
}

QDBusMessage callPlayer(const QDBusConnection& connection, const QString& interface,
                        const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.mpris.MediaPlayer2.morvella", "/org/mpris/MediaPlayer2", interface, method);
    call.setArguments(arguments);
    // An asynchronous call plus a flag set on finished lets the event loop run until the answer
    // comes. On timeout an empty message is returned, whose type is not ReplyMessage.
    QDBusPendingCallWatcher watcher(connection.asyncCall(call));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
    if (!spinUntil([&] { return answered; }))
        return {};
    return watcher.reply();
}

QVariant playerProperty(const QDBusConnection& connection, const QString& interface,
                        const QString& name) {
    const QDBusMessage reply =
        callPlayer(connection, "org.freedesktop.DBus.Properties", "Get", {interface, name});
    // An error reply, or a reply with no arguments, gives an invalid QVariant.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps the value in a variant, so it is unwrapped once here.
    return reply.arguments().front().value<QDBusVariant>().variant();
}

PropertiesObserver::PropertiesObserver(const QString& connectionName)
    : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    // The empty service name matches this signal from any sender on the path. The slot's signature
    // must match the signal's arguments for Qt to deliver it.
    connection.connect({}, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                       "PropertiesChanged", this,
                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void PropertiesObserver::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList&) {
    // Only changes to the player interface are kept. Signals for other interfaces on the same path
    // are dropped.
    if (interface == "org.mpris.MediaPlayer2.Player")
        changes.push_back(changed);
}

std::vector<std::string> PropertiesObserver::take() {
    // Identity is read without looking at the player's state, so the marker itself announces
    // nothing. Its answer is queued behind the signals that came before it, and the watcher's
    // signal behind their delivery.
    if (callPlayer(connection, "org.freedesktop.DBus.Properties", "Get",
                   {"org.mpris.MediaPlayer2", "Identity"})
            .type() != QDBusMessage::ReplyMessage)
        return {"no answer from the player"};

    std::vector<std::string> taken;
    for (const QVariantMap& change : changes) {
        std::string line;
        for (auto entry = change.begin(); entry != change.end(); ++entry) {
            QString value = entry.value().toString();
            // Metadata arrives as a D-Bus map inside the variant, so only its title is kept. Other
            // values use QVariant's string conversion, so a bool false becomes "false".
            if (entry.key() == "Metadata")
                value = qdbus_cast<QVariantMap>(entry.value().value<QDBusArgument>())
                            .value("xesam:title")
                            .toString();
            // Entries are joined with single spaces in the map's key order, e.g. "CanPause=false
            // PlaybackStatus=Paused".
            line += (line.empty() ? "" : " ") + (entry.key() + "=" + value).toStdString();
        }
        taken.push_back(line);
    }
    changes.clear();
    return taken;
}

} // namespace media_testing
