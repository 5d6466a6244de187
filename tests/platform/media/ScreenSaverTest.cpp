#include "platform/media/ScreenSaver.h"

#include "BusTestSupport.h"
#include "platform/core/Console.h"

#include <QDBusConnection>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's screen saver on the private bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList requests;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        requests << application + ": " + reason;
        // The tests never check the returned cookie, only the request text.
        return 7;
    }
};

class ScreenSaverTest : public ::testing::Test {
protected:
    media_testing::PrivateSessionBus bus;
    core::ConsoleCapture console;
};

TEST_F(ScreenSaverTest, InhibitReachesTheScreenSaver) {
    FakeScreenSaver screenSaver;
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "saver");
    // ExportAllSlots makes Inhibit callable over D-Bus under the interface named in Q_CLASSINFO.
    ASSERT_TRUE(service.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));

    EXPECT_TRUE(media::inhibitScreenSaver("Playing live"));
    ASSERT_TRUE(media_testing::spinUntil([&] { return !screenSaver.requests.empty(); }));
    EXPECT_EQ(screenSaver.requests, QStringList{"Morvella: Playing live"});
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(ScreenSaverTest, MissingScreenSaverPrintsOneLineWhenTheAnswerComes) {
    // Nothing owns the screen saver's name on this private bus, so the error reply arrives later,
    // through the event loop.
    EXPECT_TRUE(media::inhibitScreenSaver("Playing live"));
    EXPECT_TRUE(console.lines().empty()) << "the call must not wait for the answer";
    ASSERT_TRUE(media_testing::spinUntil([&] { return !console.lines().empty(); }));
    EXPECT_EQ(console.lines().size(), 1u);
}

} // namespace

#include "ScreenSaverTest.moc"
