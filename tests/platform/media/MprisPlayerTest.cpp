/*
 * Runs the app's MPRIS player on a private session bus and drives it the way desktop remote
 * controls do, mostly through playerctl. The tests check that commands reach the handlers FakeApp
 * installs, that status, metadata and CanRaise can be read, and that changes are announced. Each
 * test gets its own daemon from the fixture. FakeApp's status is both what the player reports and
 * what its handlers change, so cases set it before a command and read it back afterwards.
 */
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
#include <gmock/gmock.h>
#include <memory>

namespace {

using media::CommandStatus;
using media::PlaybackStatus;
using media_testing::runPlayerctl;
using ::testing::ElementsAre;

// Encodes an 8×6 image of one colour as PNG bytes, so each colour gives different artwork for the
// metadata tests.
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
    // Read by the state source each time the player asks, so a test can change these fields
    // directly between commands.
    PlaybackStatus status = PlaybackStatus::stopped;
    bool canPlay = true;
    bool canPause = true;
    // How many times each handler ran. Cases reset these before each command.
    int plays = 0;
    int pauses = 0;

    void install() {
        auto& center = media::RemoteCommandCenter::shared();
        // Captures this, so each query sees the fields as they are at that moment.
        center.setPlayerStateSource([this] {
            return media::PlayerState{status, canPlay, canPause};
        });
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

class MprisPlayerTest : public ::testing::Test {
protected:
    // Declared first, so the private daemon is up, and DBUS_SESSION_BUS_ADDRESS points at it,
    // before any test body connects to the session bus.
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
    // stop is expected to run the pause handler and to leave the status at Paused, not Stopped.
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
    // Each case sets the starting status and clears the counts, then checks both the handler
    // counts and what "playerctl status" reports. For example, play-pause from stopped runs play
    // once and reports Playing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        app.status = c.before;
        app.plays = app.pauses = 0;
        EXPECT_EQ(runPlayerctl({c.command}).exitCode, 0);
        EXPECT_EQ(app.plays, c.plays);
        EXPECT_EQ(app.pauses, c.pauses);
        EXPECT_EQ(runPlayerctl({"status"}).output, c.statusAfter);
    }
    // No case's command ends in Stopped, so the last check sets that status directly and reads it
    // back.
    app.status = PlaybackStatus::stopped;
    EXPECT_EQ(runPlayerctl({"status"}).output, "Stopped");
}

TEST_F(MprisPlayerTest, FailedCommandOrMissingHandlerIsAnErrorForTheClient) {
    // Both commands on offer, so that the client sends them.
    media::RemoteCommandCenter::shared().setPlayerStateSource([] {
        return media::PlayerState{PlaybackStatus::stopped, true, true};
    });
    // The state source claims both commands are available, yet no handler exists yet, so play must
    // still end in a non-zero exit.
    ASSERT_TRUE(media::startMediaService());
    EXPECT_NE(runPlayerctl({"play"}).exitCode, 0) << "no play handler yet";

    auto& center = media::RemoteCommandCenter::shared();
    // A handler that returns commandFailed becomes an error for the client, while pause's success
    // exits 0.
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
    // The artwork is published as a file URL inside the app's cache folder, and that file holds
    // exactly the PNG bytes that were given.
    const QString firstUrl = runPlayerctl({"metadata", "mpris:artUrl"}).output;
    const QString firstPath = QUrl(firstUrl).toLocalFile();
    EXPECT_TRUE(firstPath.startsWith(QString::fromStdString(core::appCacheFolder()) + "/"))
        << firstUrl.toStdString();
    QFile firstFile(firstPath);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), QByteArray(reinterpret_cast<const char*>(firstPng.data()),
                                              static_cast<qsizetype>(firstPng.size())));

    // New artwork must get a new URL, while the first file stays on disk.
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(
        {"Glass Choir", pngOfColour(Qt::blue), 8, 6});
    EXPECT_EQ(runPlayerctl({"metadata", "title"}).output, "Glass Choir");
    const QString secondUrl = runPlayerctl({"metadata", "mpris:artUrl"}).output;
    EXPECT_NE(secondUrl, firstUrl) << "a client that caches by URL must see the new picture";
    EXPECT_TRUE(QFile::exists(QUrl(secondUrl).toLocalFile()));
    EXPECT_TRUE(QFile::exists(firstPath)) << "a client may still be reading the old picture";
}

TEST_F(MprisPlayerTest, ChangesAreAnnouncedWithTheirNewValues) {
    media_testing::PropertiesObserver observer;
    app.install();
    ASSERT_TRUE(media::startMediaService());

    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(
        {"Warm Strings", pngOfColour(Qt::red), 8, 6});
    // Waits for at least one PropertiesChanged on the player interface after the new information.
    // The last one must carry the metadata.
    ASSERT_TRUE(media_testing::spinUntil([&] { return !observer.changes.empty(); }));
    ASSERT_TRUE(observer.changes.back().contains("Metadata"));
    const auto metadata =
        qdbus_cast<QVariantMap>(observer.changes.back().value("Metadata").value<QDBusArgument>());
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Warm Strings");
    EXPECT_TRUE(metadata.value("mpris:artUrl").toString().startsWith("file:///"));

    // A change the app makes itself is told once the app reports it, as its outcome however many
    // steps it took before the app went back to its event loop.
    observer.changes.clear();
    auto& center = media::RemoteCommandCenter::shared();
    // Three reports in a row without a return to the event loop. The state starts at Stopped with
    // CanPause true and ends at Playing with CanPause true again, so only PlaybackStatus differs
    // and a single change is expected.
    for (const PlaybackStatus step :
         {PlaybackStatus::playing, PlaybackStatus::paused, PlaybackStatus::playing}) {
        app.status = step;
        app.canPause = step == PlaybackStatus::playing;
        center.playerStateChanged();
    }
    EXPECT_THAT(observer.take(), ElementsAre("PlaybackStatus=Playing"));
    app.canPlay = false;
    // The same report given twice yields a single announcement that lists only CanPlay.
    center.playerStateChanged();
    center.playerStateChanged();
    EXPECT_THAT(observer.take(), ElementsAre("CanPlay=false"));
    // A command's outcome is told before its answer, and not again afterwards.
    EXPECT_EQ(runPlayerctl({"pause"}).exitCode, 0);
    // The pause handler sets Paused, and take expects exactly that one change, none after the
    // reply.
    EXPECT_THAT(observer.take(), ElementsAre("PlaybackStatus=Paused"));
}

TEST_F(MprisPlayerTest, ClientsSkipTheCommandsThePlayerDoesNotOffer) {
    app.install();
    ASSERT_TRUE(media::startMediaService());
    struct Case {
        const char* command;
        PlaybackStatus status;
        bool offered;
    };
    // Each command is tried with its capability withheld and then offered. When withheld,
    // playerctl is expected to exit 1 and no handler runs. When offered, exactly one handler runs.
    const Case cases[] = {
        {"play", PlaybackStatus::paused, false},
        {"play", PlaybackStatus::paused, true},
        {"pause", PlaybackStatus::playing, false},
        {"pause", PlaybackStatus::playing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.offered ? " offered" : " not offered"));
        app.status = c.status;
        // Both flags are set together, so each case controls whichever flag its command needs.
        app.canPlay = app.canPause = c.offered;
        app.plays = app.pauses = 0;
        EXPECT_EQ(runPlayerctl({c.command}).exitCode, c.offered ? 0 : 1);
        EXPECT_EQ(app.plays + app.pauses, c.offered ? 1 : 0);
    }
}

// A global, so the raiser lambda, which captures nothing, can count its calls.
int raises = 0;

TEST_F(MprisPlayerTest, RaiseGoesThroughTheRaiserTheWindowInstalled) {
    ASSERT_TRUE(media::startMediaService());
    // A separate named connection, so the calls cross the bus as another peer's would.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QString root = "org.mpris.MediaPlayer2";
    // With no raiser installed, CanRaise is false, yet Raise still gets a normal reply instead of
    // an error.
    EXPECT_EQ(media_testing::playerProperty(client, root, "CanRaise"), QVariant(false));
    EXPECT_EQ(media_testing::callPlayer(client, root, "Raise").type(), QDBusMessage::ReplyMessage);

    // Only calls made after the raiser is installed count, so one Raise gives 1.
    media::setWindowRaiser([] { ++raises; });
    EXPECT_EQ(media_testing::playerProperty(client, root, "CanRaise"), QVariant(true));
    EXPECT_EQ(media_testing::callPlayer(client, root, "Raise").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(raises, 1);
}

TEST_F(MprisPlayerTest, SecondInstanceTakesAnInstanceName) {
    // Another connection takes the player's well-known name first, so the service has to register
    // under a name with the process id appended.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    ASSERT_TRUE(other.registerService("org.mpris.MediaPlayer2.morvella"));
    app.install();
    ASSERT_TRUE(media::startMediaService());

    const QString instanceName = "org.mpris.MediaPlayer2.morvella.instance" +
                                 QString::number(QCoreApplication::applicationPid());
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(instanceName));
    QProcess client;
    // playerctl's -p takes the name without the "org.mpris.MediaPlayer2." prefix, so mid cuts that
    // prefix off.
    client.start("playerctl",
                 {"-p", instanceName.mid(QString("org.mpris.MediaPlayer2.").size()), "play"});
    ASSERT_TRUE(media_testing::spinUntil([&] { return client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(app.plays, 1);
}

} // namespace
