#include "platform/media/RemoteCommandCenter.h"

#include "platform/media/detail/MprisPlayer.h"

#include <vector>

namespace media {

using Handler = std::function<CommandStatus()>;

struct RemoteCommandCenter::Impl {
    std::vector<Handler> playHandlers;
    std::vector<Handler> pauseHandlers;
    std::function<PlayerState()> stateSource;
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

// The client that sent a command reads the outcome as soon as it has its answer, so remote
// controls are told before the answer goes out rather than once the app is idle again.
CommandStatus afterCommand(CommandStatus status) {
    if (MprisPlayer* player = MprisPlayer::running())
        player->refresh();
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

void RemoteCommandCenter::setPlayerStateSource(std::function<PlayerState()> source) {
    impl->stateSource = std::move(source);
    playerStateChanged();
}

PlayerState RemoteCommandCenter::playerState() const {
    return impl->stateSource ? impl->stateSource() : PlayerState{};
}

void RemoteCommandCenter::playerStateChanged() {
    MprisPlayer::scheduleRefresh();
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
