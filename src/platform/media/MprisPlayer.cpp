/*
 * Exports one player object on the session bus and keeps what it last told clients in
 * announcedState and publishedMetadata. Changes arrive through scheduleRefresh or
 * nowPlayingChanged, which coalesce into one refresh on the run loop. refresh compares the current
 * state with what was announced and sends a single PropertiesChanged signal for whatever differs.
 * The adaptor getters call refresh before they answer, and answer turns a failed command into a
 * D-Bus error reply.
 */
#include "platform/media/detail/MprisPlayer.h"

#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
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

// Set only after registration succeeds, and cleared by the destructor.
MprisPlayer* instance = nullptr;

} // namespace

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

bool MprisPlayer::start() {
    // A later call registers nothing new.
    if (instance != nullptr)
        return true;
    // The player is parented to the application object, so that object must already exist.
    if (QCoreApplication::instance() == nullptr) {
        core::printLine("Media keys are off: the media service started before the application");
        return false;
    }
    std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return false;
    // Parented to the application so that it leaves the bus before the bus connection goes.
    auto* player = new MprisPlayer(*bus);
    // On failure the player is deleted and instance stays null, so a later start can try again.
    if (!player->registerOnBus()) {
        delete player;
        return false;
    }
    instance = player;
    return true;
}

MprisPlayer* MprisPlayer::running() {
    return instance;
}

void MprisPlayer::scheduleRefresh() {
    // Any number of calls made before the run loop turns produce one refresh.
    if (instance == nullptr || instance->refreshScheduled)
        return;
    instance->refreshScheduled = true;
    // Looks the player up again when it runs: the application may have ended by then.
    core::RunLoop::main().callAfter(0, [] {
        if (instance == nullptr)
            return;
        // The flag is cleared before refresh, so a change made during refresh schedules another
        // one.
        instance->refreshScheduled = false;
        instance->refresh();
    });
}

void MprisPlayer::nowPlayingChanged() {
    if (instance == nullptr)
        return;
    // A stale flag makes the next refresh rebuild the metadata, which also issues a new track id.
    instance->metadataStale = true;
    scheduleRefresh();
}

MprisPlayer::MprisPlayer(QDBusConnection bus)
    : QObject(QCoreApplication::instance()), connection(std::move(bus)) {
    // The adaptors are children of the player, so they are destroyed with it; ExportAdaptors in
    // registerOnBus exposes them on the bus.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    // What a client finds when it first looks; only later changes are announced.
    announcedState = RemoteCommandCenter::shared().playerState();
    publishedMetadata = buildMetadata();
}

MprisPlayer::~MprisPlayer() {
    if (instance == this)
        instance = nullptr;
    // registeredName is set only once a name is held, and in that case the object is also still
    // exported.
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
    // The preferred name is tried first, then the one with the process id; pid 4242, for example,
    // gives "org.mpris.MediaPlayer2.morvella.instance4242".
    for (const QString& name : {preferredName, instanceName}) {
        if (connection.registerService(name)) {
            registeredName = name;
            return true;
        }
    }
    core::printLine("Media keys are off: the bus refused the name " + instanceName.toStdString());
    // Unexporting the object means a failed start leaves nothing on the bus.
    connection.unregisterObject(objectPath);
    return false;
}

// refresh may send a signal before the value is returned.
PlayerState MprisPlayer::currentState() {
    refresh();
    return announcedState;
}

QVariantMap MprisPlayer::currentMetadata() {
    refresh();
    return publishedMetadata;
}

void MprisPlayer::refresh() {
    const PlayerState state = RemoteCommandCenter::shared().playerState();
    QVariantMap changed;
    if (state.playbackStatus != announcedState.playbackStatus)
        changed.insert("PlaybackStatus", statusText(state.playbackStatus));
    if (state.canPlay != announcedState.canPlay)
        changed.insert("CanPlay", state.canPlay);
    if (state.canPause != announcedState.canPause)
        changed.insert("CanPause", state.canPause);
    // The state is recorded even when nothing differed.
    announcedState = state;
    if (metadataStale) {
        metadataStale = false;
        publishedMetadata = buildMetadata();
        changed.insert("Metadata", publishedMetadata);
    }
    if (!changed.isEmpty())
        announce(changed);
}

QVariantMap MprisPlayer::buildMetadata() {
    const std::optional<NowPlayingInfo>& info =
        NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    // With nothing playing, the metadata map is empty and trackSerial is left unchanged.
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
    // Artwork that cannot be written leaves out the art URL, and the rest of the metadata is still
    // sent.
    if (!artUrl.isEmpty())
        metadata.insert("mpris:artUrl", artUrl);
    return metadata;
}

void MprisPlayer::announce(const QVariantMap& changedProperties) {
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    // The list of invalidated properties is empty because every new value is sent in full.
    signal << playerInterface << changedProperties << QStringList();
    connection.send(signal);
}

void MprisPlayer::answer(const QDBusMessage& call, CommandStatus status) {
    // On success the method simply returns, and QtDBus sends the usual empty reply.
    if (status == CommandStatus::success)
        return;
    // Marking the reply delayed stops QtDBus from also sending the normal reply after this error.
    call.setDelayedReply(true);
    connection.send(call.createErrorReply(commandFailedError, "The player could not do that now"));
}

} // namespace media
