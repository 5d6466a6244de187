/*
 * Forwards to MprisPlayer::start, which owns the bus registration.
 */
#include "platform/media/MediaService.h"

#include "platform/media/detail/MprisPlayer.h"

namespace media {

bool startMediaService() {
    return MprisPlayer::start();
}

} // namespace media
