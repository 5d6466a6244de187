#include "BusTestSupport.h"
#include "platform/core/StandardPaths.h"
#include "platform/media/MediaService.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

using media::CommandStatus;
using media::PlaybackStatus;
using media_testing::runPlayerctl;

std::vector<std::uint8_t> pngOfColour(Qt::GlobalColor colour) {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The app's side as the handlers see it: a status that the handlers change, and a count of calls.
struct FakeApp {
    PlaybackStatus status = PlaybackStatus::stopped;
    int plays = 0;
    int pauses = 0;

    void install() {
        auto& center = media::RemoteCommandCenter::shared();
        center.setPlaybackStatusSource([this] { return status; });
        center.addPlayHandler([this] {
            ++plays;
            status = PlaybackStatus::playing;
            return CommandStatus::success;
        });
        center.addPauseHandler([this] {
            ++pauses;
            status = PlaybackStatus::paused;
            return CommandStatus::success;
        });
    }
};

// Collects the PropertiesChanged signals of the player interface, seen from another connection.
class PropertiesObserver : public QObject {
    Q_OBJECT

public:
    explicit PropertiesObserver(const QString& connectionName)
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
        connection.connect({}, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                           "PropertiesChanged", this,
                           SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

    std::vector<QVariantMap> changes;
    QDBusConnection connection;

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == "org.mpris.MediaPlayer2.Player")
            changes.push_back(changed);
    }
};

class MprisPlayerTest : public ::testing::Test {
protected:
    media_testing::PrivateSessionBus bus;
    FakeApp app;
};

TEST_F(MprisPlayerTest, PlayerctlCommandsReachTheHandlersAndReadTheStatus) {
    app.install();
    ASSERT_TRUE(media::startMediaService());

    struct Case {
        const char* command;
        PlaybackStatus before;
        int plays;
        int pauses;
        const char* statusAfter;
    };
    const Case cases[] = {
        {"play", PlaybackStatus::paused, 1, 0, "Playing"},
        {"pause", PlaybackStatus::playing, 0, 1, "Paused"},
        {"play-pause", PlaybackStatus::playing, 0, 1, "Paused"},
        {"play-pause", PlaybackStatus::paused, 1, 0, "Playing"},
        {"play-pause", PlaybackStatus::stopped, 1, 0, "Playing"},
        {"stop", PlaybackStatus::playing, 0, 1, "Paused"},
        // No effect: the handlers are not run again over what they did before.
        {"play", PlaybackStatus::playing, 0, 0, "Playing"},
        {"pause", PlaybackStatus::paused, 0, 0, "Paused"},
        {"stop", PlaybackStatus::paused, 0, 0, "Paused"},
        // Nothing chosen yet is not paused: play reaches the handler, which decides.
        {"play", PlaybackStatus::stopped, 1, 0, "Playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        app.status = c.before;
        app.plays = app.pauses = 0;
        EXPECT_EQ(runPlayerctl({c.command}).exitCode, 0);
        EXPECT_EQ(app.plays, c.plays);
        EXPECT_EQ(app.pauses, c.pauses);
        EXPECT_EQ(runPlayerctl({"status"}).output, c.statusAfter);
    }
    app.status = PlaybackStatus::stopped;
    EXPECT_EQ(runPlayerctl({"status"}).output, "Stopped");
}

TEST_F(MprisPlayerTest, FailedCommandOrMissingHandlerIsAnErrorForTheClient) {
    ASSERT_TRUE(media::startMediaService());
    EXPECT_NE(runPlayerctl({"play"}).exitCode, 0) << "no play handler yet";

    auto& center = media::RemoteCommandCenter::shared();
    center.addPlayHandler([] { return CommandStatus::commandFailed; });
    center.addPauseHandler([] { return CommandStatus::success; });
    EXPECT_NE(runPlayerctl({"play"}).exitCode, 0);
    EXPECT_EQ(runPlayerctl({"pause"}).exitCode, 0);
}

TEST_F(MprisPlayerTest, MetadataCarriesTitleAndArtworkFile) {
    const auto firstPng = pngOfColour(Qt::red);
    // Information given before the service starts is published when it does.
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(
        {"Warm Strings", firstPng, 8, 6});
    app.install();
    ASSERT_TRUE(media::startMediaService());

    EXPECT_EQ(runPlayerctl({"metadata", "title"}).output, "Warm Strings");
    const QString firstUrl = runPlayerctl({"metadata", "mpris:artUrl"}).output;
    const QString firstPath = QUrl(firstUrl).toLocalFile();
    EXPECT_TRUE(firstPath.startsWith(QString::fromStdString(core::appCacheFolder()) + "/"))
        << firstUrl.toStdString();
    QFile firstFile(firstPath);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), QByteArray(reinterpret_cast<const char*>(firstPng.data()),
                                              static_cast<qsizetype>(firstPng.size())));

    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(
        {"Glass Choir", pngOfColour(Qt::blue), 8, 6});
    EXPECT_EQ(runPlayerctl({"metadata", "title"}).output, "Glass Choir");
    const QString secondUrl = runPlayerctl({"metadata", "mpris:artUrl"}).output;
    EXPECT_NE(secondUrl, firstUrl) << "a client that caches by URL must see the new picture";
    EXPECT_TRUE(QFile::exists(QUrl(secondUrl).toLocalFile()));
    EXPECT_TRUE(QFile::exists(firstPath)) << "a client may still be reading the old picture";
}

TEST_F(MprisPlayerTest, ChangesAreAnnouncedWithTheirNewValues) {
    PropertiesObserver observer("observer");
    app.install();
    ASSERT_TRUE(media::startMediaService());

    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(
        {"Warm Strings", pngOfColour(Qt::red), 8, 6});
    ASSERT_TRUE(media_testing::spinUntil([&] { return !observer.changes.empty(); }));
    ASSERT_TRUE(observer.changes.back().contains("Metadata"));
    const auto metadata =
        qdbus_cast<QVariantMap>(observer.changes.back().value("Metadata").value<QDBusArgument>());
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Warm Strings");
    EXPECT_TRUE(metadata.value("mpris:artUrl").toString().startsWith("file:///"));

    // A change made by the app itself, not by a command, is seen by polling.
    observer.changes.clear();
    app.status = PlaybackStatus::playing;
    ASSERT_TRUE(media_testing::spinUntil([&] { return !observer.changes.empty(); }));
    EXPECT_EQ(observer.changes.back().value("PlaybackStatus").toString(), "Playing");
}

TEST_F(MprisPlayerTest, SecondInstanceTakesAnInstanceName) {
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    ASSERT_TRUE(other.registerService("org.mpris.MediaPlayer2.morvella"));
    app.install();
    ASSERT_TRUE(media::startMediaService());

    const QString instanceName = "org.mpris.MediaPlayer2.morvella.instance" +
                                 QString::number(QCoreApplication::applicationPid());
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(instanceName));
    QProcess client;
    client.start("playerctl",
                 {"-p", instanceName.mid(QString("org.mpris.MediaPlayer2.").size()), "play"});
    ASSERT_TRUE(media_testing::spinUntil([&] { return client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(app.plays, 1);
}

} // namespace

#include "MprisPlayerTest.moc"
