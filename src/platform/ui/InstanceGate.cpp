#include "platform/ui/detail/InstanceGate.h"

#include "platform/core/FolderLock.h"
#include "platform/ui/detail/TerminationSignals.h"
#include "platform/ui/detail/WindowImpl.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>

namespace ui::detail {
namespace {

using namespace std::chrono_literals;

// The holder listens right after it takes the lock, before anything slow; its answer comes once
// its launch is done, which on a first start includes making the library.
constexpr auto listenWait = 5s;
constexpr auto answerWait = 60s;
constexpr auto retryPause = 50ms;
const QByteArray raisedReply = "raised\n";

QLocalServer* server = nullptr;

// A socket path has room for about a hundred bytes, so a hash of the folder's path names it. The
// user's runtime folder keeps it from other users.
QString serverPath(const std::string& dataFolder) {
    const QString canonical = QFileInfo(QString::fromStdString(dataFolder)).canonicalFilePath();
    const QString name =
        "morvella-" +
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!base.startsWith('/') || base.size() + name.size() > 100)
        base = QDir::tempPath();
    return base + "/" + name;
}

void bringWindowsToFront() {
    QWidget* front = QApplication::activeModalWidget();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (widget->isMinimized())
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->raise();
        if (front == nullptr && dynamic_cast<WindowWidget*>(widget) != nullptr)
            front = widget;
    }
    if (front != nullptr) {
        front->raise();
        front->activateWindow();
    }
}

// The reason later starts cannot reach this one; empty when they can.
std::string answerLaterStarts(const QString& path) {
    server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock's holder listens, so a socket left there is one a killed holder left behind.
    QLocalServer::removeServer(path);
    QObject::connect(server, &QLocalServer::newConnection, server, [] {
        while (QLocalSocket* caller = server->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            bringWindowsToFront();
            caller->write(raisedReply);
            caller->disconnectFromServer();
        }
    });
    if (server->listen(path))
        return {};
    return server->errorString().toStdString();
}

enum class HolderAnswer { raised, none, terminated };

// Whether the holder answered that its window is in front. A termination signal ends the wait: no
// event loop runs here to act on it, and the answer may take a minute.
HolderAnswer askHolderToShowItself(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(std::chrono::milliseconds(retryPause).count())))
        return HolderAnswer::none;
    const QDeadlineTimer deadline(answerWait);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired()) {
        if (terminationCameDuring(static_cast<int>(socket.socketDescriptor()),
                                  std::chrono::milliseconds(deadline.remainingTime())))
            return HolderAnswer::terminated;
        socket.waitForReadyRead(0);
    }
    return socket.readLine() == raisedReply ? HolderAnswer::raised : HolderAnswer::none;
}

} // namespace

InstanceGate::Entry InstanceGate::enter(const std::string& dataFolder) {
    const QDeadlineTimer deadline(listenWait);
    while (true) {
        const core::FolderLock lock = core::lockFolder(dataFolder);
        // Without the lock nothing keeps a second app off the library, so none runs.
        if (lock.outcome == core::FolderLock::Outcome::failed)
            return {Outcome::unlockable,
                    "Cannot lock the library folder, so Morvella does not start: " + lock.reason};
        const QString path = serverPath(dataFolder);
        if (lock.outcome == core::FolderLock::Outcome::taken) {
            const std::string unreachable = answerLaterStarts(path);
            if (unreachable.empty())
                return {Outcome::first, {}};
            return {Outcome::first,
                    "Later starts with this library cannot reach this one: " + unreachable};
        }
        const HolderAnswer answer = askHolderToShowItself(path);
        if (answer == HolderAnswer::raised)
            return {Outcome::handedOver, "Morvella is already running with the library in " +
                                             dataFolder + ": its window is brought to the front"};
        if (answer == HolderAnswer::terminated)
            return {Outcome::terminated, {}};
        if (deadline.hasExpired())
            return {Outcome::inUse, "The library in " + dataFolder +
                                        " is in use by another program, which does not answer"};
        if (terminationCameDuring(-1, retryPause))
            return {Outcome::terminated, {}};
    }
}

QObject* InstanceGate::answeringServer() {
    return server;
}

void InstanceGate::raiseWindows() {
    bringWindowsToFront();
}

} // namespace ui::detail
