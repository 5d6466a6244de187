#include "BusTestSupport.h"

#include <QTest>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/prctl.h>

namespace media_testing {
namespace {
constexpr int guardMilliseconds = 20000;
}

PrivateSessionBus::PrivateSessionBus() {
    // Ties the daemon's life to this process: a crashed test leaves no daemon running.
    daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(guardMilliseconds)) {
        throw std::runtime_error("dbus-daemon did not start");
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon.terminate();
    if (!daemon.waitForFinished())
        daemon.kill();
}

ClientResult runPlayerctl(const QStringList& arguments) {
    QProcess client;
    client.start("playerctl", QStringList{"-p", "morvella"} + arguments);
    if (!spinUntil([&] { return client.state() == QProcess::NotRunning; })) {
        client.kill();
        client.waitForFinished();
        return {};
    }
    if (client.exitStatus() != QProcess::NormalExit)
        return {};
    return {client.exitCode(), QString::fromUtf8(client.readAllStandardOutput()).trimmed()};
}

bool spinUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, guardMilliseconds);
}

} // namespace media_testing
