#pragma once

#include "platform/media/RemoteCommandCenter.h"
#include "platform/media/detail/ArtworkFile.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace media {

// The status as MPRIS names it: "Playing", "Paused" or "Stopped".
QString statusText(PlaybackStatus status);

// The object behind /org/mpris/MediaPlayer2 while the media service runs: it owns the two MPRIS
// adaptors, keeps the published values, and tells remote controls when they change (Qt sends no
// PropertiesChanged of its own). One per process, made by startMediaService(), deleted with the
// Qt application object. Main thread only.
class MprisPlayer : public QObject {
    Q_OBJECT

public:
    // Registers the player on the session bus; false (after one line, unless the missing bus
    // already had its line) when it cannot.
    static bool start();
    // The running player, or null before start() has succeeded and after the application ended.
    static MprisPlayer* running();
    // Refreshes the running player once the work running now is done; calls made before then
    // share that one refresh. Does nothing while no player runs.
    static void scheduleRefresh();
    // The now-playing information changed: Metadata is rebuilt at the next refresh.
    static void nowPlayingChanged();

    ~MprisPlayer() override;

    QString busName() const { return registeredName; }
    // The values as remote controls are told them, refreshed first, so that a reader never sees a
    // stale value and a command decides on what a client sees.
    PlayerState currentState();
    QVariantMap currentMetadata();

    // Reads the state source and the now-playing information afresh and announces whatever
    // differs from what remote controls were last told, in one PropertiesChanged.
    void refresh();

    // Answers a D-Bus command call: nothing more on success, an error reply on failure.
    void answer(const QDBusMessage& call, CommandStatus status);

private:
    explicit MprisPlayer(QDBusConnection connection);
    bool registerOnBus();
    QVariantMap buildMetadata();
    void announce(const QVariantMap& changedProperties);

    QDBusConnection connection;
    QString registeredName;
    PlayerState announcedState;
    QVariantMap publishedMetadata;
    bool metadataStale = false;
    bool refreshScheduled = false;
    quint64 trackSerial = 0;
    ArtworkFile artwork;
};

} // namespace media
