#include "platform/media/detail/MprisPlayerAdaptor.h"

#include "platform/media/RemoteCommandCenter.h"
#include "platform/media/detail/MprisPlayer.h"

namespace media {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* owner)
    : QDBusAbstractAdaptor(owner), player(*owner) {
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return statusText(player.currentState().playbackStatus);
}
QVariantMap MprisPlayerAdaptor::metadata() const {
    return player.currentMetadata();
}
bool MprisPlayerAdaptor::canPlay() const {
    return player.currentState().canPlay;
}
bool MprisPlayerAdaptor::canPause() const {
    return player.currentState().canPause;
}

// MPRIS gives Play while playing and Pause while paused no effect. Passing them on would run a
// handler twice in a row: a second pause handler would save the selection that the first one
// cleared, and the next Play would have nothing to restore. Stopped (nothing chosen yet) is not
// paused, so Play then still reaches the handler.
void MprisPlayerAdaptor::Play(const QDBusMessage& call) {
    if (player.currentState().playbackStatus == PlaybackStatus::playing)
        return;
    player.answer(call, RemoteCommandCenter::shared().sendPlay());
}

void MprisPlayerAdaptor::Pause(const QDBusMessage& call) {
    if (player.currentState().playbackStatus == PlaybackStatus::paused)
        return;
    player.answer(call, RemoteCommandCenter::shared().sendPause());
}

void MprisPlayerAdaptor::PlayPause(const QDBusMessage& call) {
    player.answer(call, RemoteCommandCenter::shared().sendToggle());
}

// Stop runs the pause handlers, so while paused it is left alone for the same reason as Pause.
void MprisPlayerAdaptor::Stop(const QDBusMessage& call) {
    if (player.currentState().playbackStatus == PlaybackStatus::paused)
        return;
    player.answer(call, RemoteCommandCenter::shared().sendStop());
}

} // namespace media
