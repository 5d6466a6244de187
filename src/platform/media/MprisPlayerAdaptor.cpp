#include "platform/media/MprisPlayerAdaptor.h"

#include "platform/media/MprisPlayer.h"
#include "platform/media/RemoteCommandCenter.h"

namespace media {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* owner)
    : QDBusAbstractAdaptor(owner), player(*owner) {
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return player.playbackStatusText();
}
QVariantMap MprisPlayerAdaptor::metadata() const {
    return player.metadata();
}

void MprisPlayerAdaptor::Play(const QDBusMessage& call) {
    player.answer(call, RemoteCommandCenter::shared().sendPlay());
}

void MprisPlayerAdaptor::Pause(const QDBusMessage& call) {
    player.answer(call, RemoteCommandCenter::shared().sendPause());
}

void MprisPlayerAdaptor::PlayPause(const QDBusMessage& call) {
    player.answer(call, RemoteCommandCenter::shared().sendToggle());
}

void MprisPlayerAdaptor::Stop(const QDBusMessage& call) {
    player.answer(call, RemoteCommandCenter::shared().sendStop());
}

} // namespace media
