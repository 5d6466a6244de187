#include "platform/media/RemoteCommandCenter.h"

#include "platform/media/detail/MprisPlayer.h"

#include <vector>

namespace media {

using Handler = std::function<CommandStatus()>;

struct RemoteCommandCenter::Impl {
    std::vector<Handler> playHandlers;
    std::vector<Handler> pauseHandlers;
    std::function<PlaybackStatus()> statusSource;
};

namespace {

CommandStatus runHandlers(const std::vector<Handler>& registered) {
    if (registered.empty())
        return CommandStatus::commandFailed;
    // A handler may add handlers; the command runs those that were in place when it arrived.
    const std::vector<Handler> handlers = registered;
    CommandStatus status = CommandStatus::commandFailed;
    for (const Handler& handler : handlers)
        status = handler();
    return status;
}

// Remote controls learn of a new status the moment a command has run, not at the next poll.
CommandStatus afterCommand(CommandStatus status) {
    if (MprisPlayer* player = MprisPlayer::running())
        player->refreshPlaybackStatus();
    return status;
}

} // namespace

RemoteCommandCenter& RemoteCommandCenter::shared() {
    static RemoteCommandCenter center;
    return center;
}

RemoteCommandCenter::RemoteCommandCenter() : impl(std::make_unique<Impl>()) {
}
RemoteCommandCenter::~RemoteCommandCenter() = default;

void RemoteCommandCenter::addPlayHandler(Handler handler) {
    impl->playHandlers.push_back(std::move(handler));
}

void RemoteCommandCenter::addPauseHandler(Handler handler) {
    impl->pauseHandlers.push_back(std::move(handler));
}

void RemoteCommandCenter::setPlaybackStatusSource(std::function<PlaybackStatus()> source) {
    impl->statusSource = std::move(source);
    if (MprisPlayer* player = MprisPlayer::running())
        player->refreshPlaybackStatus();
}

PlaybackStatus RemoteCommandCenter::playbackStatus() const {
    return impl->statusSource ? impl->statusSource() : PlaybackStatus::stopped;
}

CommandStatus RemoteCommandCenter::sendPlay() {
    return afterCommand(runHandlers(impl->playHandlers));
}

CommandStatus RemoteCommandCenter::sendPause() {
    return afterCommand(runHandlers(impl->pauseHandlers));
}

CommandStatus RemoteCommandCenter::sendToggle() {
    return playbackStatus() == PlaybackStatus::playing ? sendPause() : sendPlay();
}

CommandStatus RemoteCommandCenter::sendStop() {
    return sendPause();
}

} // namespace media
