/*
 * Keeps the single process-wide now-playing record and tells the MPRIS player each time that
 * record is replaced.
 */
#include "platform/media/NowPlayingInfoCenter.h"

#include "platform/media/detail/MprisPlayer.h"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static NowPlayingInfoCenter center;
    return center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(NowPlayingInfo newInfo) {
    info = std::move(newInfo);
    // Runs after the store, so the rebuilt Metadata reads the new value.
    MprisPlayer::nowPlayingChanged();
}

const std::optional<NowPlayingInfo>& NowPlayingInfoCenter::nowPlayingInfo() const {
    return info;
}

} // namespace media
