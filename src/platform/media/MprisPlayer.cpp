#include "platform/media/detail/MprisPlayer.h"

#include "platform/core/Console.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/SessionBus.h"
#include "platform/media/detail/MprisPlayerAdaptor.h"
#include "platform/media/detail/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>

namespace media {
namespace {

const QString objectPath = "/org/mpris/MediaPlayer2";
const QString playerInterface = "org.mpris.MediaPlayer2.Player";
const QString preferredName = "org.mpris.MediaPlayer2.morvella";
const QString commandFailedError = "org.mpris.MediaPlayer2.Morvella.Error.CommandFailed";
constexpr int statusPollMilliseconds = 250;

MprisPlayer* instance = nullptr;

QString statusText(PlaybackStatus status) {
    switch (status) {
    case PlaybackStatus::playing:
        return "Playing";
    case PlaybackStatus::paused:
        return "Paused";
    case PlaybackStatus::stopped:
        break;
    }
    return "Stopped";
}

} // namespace

bool MprisPlayer::start() {
    if (instance != nullptr)
        return true;
    if (QCoreApplication::instance() == nullptr) {
        core::printLine("Media keys are off: the media service started before the application");
        return false;
    }
    std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return false;
    // Parented to the application so that it leaves the bus before the bus connection goes.
    auto* player = new MprisPlayer(*bus);
    if (!player->registerOnBus()) {
        delete player;
        return false;
    }
    instance = player;
    player->refreshPlaybackStatus();
    player->statusPoll.start(statusPollMilliseconds);
    return true;
}

MprisPlayer* MprisPlayer::running() {
    return instance;
}

MprisPlayer::MprisPlayer(QDBusConnection bus)
    : QObject(QCoreApplication::instance()), connection(std::move(bus)) {
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    currentMetadata = buildMetadata();
    connect(&statusPoll, &QTimer::timeout, this, &MprisPlayer::refreshPlaybackStatus);
}

MprisPlayer::~MprisPlayer() {
    if (instance == this)
        instance = nullptr;
    if (!registeredName.isEmpty()) {
        connection.unregisterService(registeredName);
        connection.unregisterObject(objectPath);
    }
}

bool MprisPlayer::registerOnBus() {
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        core::printLine("Media keys are off: " + connection.lastError().message().toStdString());
        return false;
    }
    const QString instanceName =
        preferredName + ".instance" + QString::number(QCoreApplication::applicationPid());
    for (const QString& name : {preferredName, instanceName}) {
        if (connection.registerService(name)) {
            registeredName = name;
            return true;
        }
    }
    core::printLine("Media keys are off: the bus refused the name " + instanceName.toStdString());
    connection.unregisterObject(objectPath);
    return false;
}

QString MprisPlayer::playbackStatusText() {
    refreshPlaybackStatus();
    return announcedStatus;
}

void MprisPlayer::refreshPlaybackStatus() {
    currentPlaybackStatus();
}

PlaybackStatus MprisPlayer::currentPlaybackStatus() {
    const PlaybackStatus status = RemoteCommandCenter::shared().playbackStatus();
    const QString text = statusText(status);
    if (text != announcedStatus) {
        const bool first = announcedStatus.isEmpty();
        announcedStatus = text;
        if (!first)
            announce({{"PlaybackStatus", text}});
    }
    return status;
}

void MprisPlayer::refreshMetadata() {
    currentMetadata = buildMetadata();
    announce({{"Metadata", currentMetadata}});
}

QVariantMap MprisPlayer::buildMetadata() {
    const std::optional<NowPlayingInfo>& info =
        NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    if (!info)
        return {};
    // Every published pad is a new track: clients that watch the track id see it start again.
    // (Object paths under /org/mpris are reserved by the MPRIS standard itself.)
    ++trackSerial;
    QVariantMap metadata{
        {"mpris:trackid",
         QVariant::fromValue(QDBusObjectPath("/morvella/track/" + QString::number(trackSerial)))},
        {"xesam:title", QString::fromStdString(info->title)},
    };
    const QString artUrl = artwork.urlFor(info->artworkPng);
    if (!artUrl.isEmpty())
        metadata.insert("mpris:artUrl", artUrl);
    return metadata;
}

void MprisPlayer::announce(const QVariantMap& changedProperties) {
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    signal << playerInterface << changedProperties << QStringList();
    connection.send(signal);
}

void MprisPlayer::answer(const QDBusMessage& call, CommandStatus status) {
    if (status == CommandStatus::success)
        return;
    call.setDelayedReply(true);
    connection.send(call.createErrorReply(commandFailedError, "The player could not do that now"));
}

} // namespace media
