#pragma once

#include "platform/media/RemoteCommandCenter.h"
#include "platform/media/detail/ArtworkFile.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace media {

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

    ~MprisPlayer() override;

    QString busName() const { return registeredName; }
    QString playbackStatusText();
    QVariantMap metadata() const { return currentMetadata; }

    // Re-reads the status source and announces a change.
    void refreshPlaybackStatus();
    // The status as remote controls are told it, read afresh (and announced when it changed), so
    // that a command decides on what a client sees.
    PlaybackStatus currentPlaybackStatus();
    // Rebuilds Metadata from the now-playing centre and announces it.
    void refreshMetadata();

    // Answers a D-Bus command call: nothing more on success, an error reply on failure.
    void answer(const QDBusMessage& call, CommandStatus status);

private:
    explicit MprisPlayer(QDBusConnection connection);
    bool registerOnBus();
    QVariantMap buildMetadata();
    void announce(const QVariantMap& changedProperties);

    QDBusConnection connection;
    QString registeredName;
    QString announcedStatus;
    QVariantMap currentMetadata;
    quint64 trackSerial = 0;
    ArtworkFile artwork;
    QTimer statusPoll;
};

} // namespace media
