/*
 * Asks the desktop's screen saver not to start by sending one asynchronous Inhibit call that names
 * the player and the given reason. A refusal is reported only later, by the reply's handler. The
 * watcher is parented to the application object so it lives until the reply arrives, and the
 * handler then disposes of it.
 */
#include "platform/media/ScreenSaver.h"

#include "platform/core/Console.h"
#include "platform/media/MediaService.h"
#include "platform/media/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace media {

bool inhibitScreenSaver(const std::string& reason) {
    std::optional<QDBusConnection> bus = sessionBus();
    // sessionBus() has already printed its one line for a missing bus, so this returns without
    // printing.
    if (!bus)
        return false;
    // An asynchronous call: a proxy object would block start-up on introspecting the service.
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver",
                                                       "/org/freedesktop/ScreenSaver",
                                                       "org.freedesktop.ScreenSaver", "Inhibit");
    call << QString::fromUtf8(playerIdentity.data(), static_cast<qsizetype>(playerIdentity.size()))
         << QString::fromStdString(reason);
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             core::printLine("The screen saver may start: " +
                                             finished->error().message().toStdString());
                         }
                         // deleteLater rather than delete, because the watcher is still emitting
                         // the signal being handled.
                         finished->deleteLater();
                     });
    // True means only that the call was sent, not that the screen saver agreed.
    return true;
}

} // namespace media
