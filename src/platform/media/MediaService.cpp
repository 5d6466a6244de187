#include "platform/media/MediaService.h"

#include "platform/media/MprisPlayer.h"

namespace media {

bool startMediaService() {
    return MprisPlayer::start();
}

} // namespace media
