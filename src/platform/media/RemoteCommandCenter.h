#pragma once

#include <functional>
#include <memory>

namespace media {

// What a command handler reports back to the remote control that sent the command.
enum class CommandStatus { success = 0, commandFailed = 200 };

enum class PlaybackStatus { playing, paused, stopped };

// The app's side of the desktop's remote controls (media keys, sound menus, playerctl): play and
// pause commands reach the handlers added here. The commands arrive over MPRIS once
// startMediaService() has put the player on the session bus.
//
// Threading: main thread only. Commands are delivered by the Qt event loop on the main thread, so
// a handler may do anything the app's main thread does.
// Lifetime: the shared instance lives to the end of the process and keeps every handler it was
// given (with whatever the handler captures) for that long.
class RemoteCommandCenter {
public:
    static RemoteCommandCenter& shared();

    // Handlers accumulate: a command calls every handler of its kind in the order they were added,
    // and the status of the last one is the command's result. A command with no handler fails.
    void addPlayHandler(std::function<CommandStatus()> handler);
    void addPauseHandler(std::function<CommandStatus()> handler);

    // What the player reports as its playback status (stopped while no source is set). Read after
    // every command and polled while the media service runs; remote controls are told when it
    // changes.
    void setPlaybackStatusSource(std::function<PlaybackStatus()> source);
    PlaybackStatus playbackStatus() const;

    // What a remote control does: run the handlers of a command and return its result. The MPRIS
    // player calls these; tests may call them directly. Toggle runs the pause handlers while the
    // status source says playing, and the play handlers otherwise; Stop runs the pause handlers.
    CommandStatus sendPlay();
    CommandStatus sendPause();
    CommandStatus sendToggle();
    CommandStatus sendStop();

    ~RemoteCommandCenter();
    RemoteCommandCenter(const RemoteCommandCenter&) = delete;
    RemoteCommandCenter& operator=(const RemoteCommandCenter&) = delete;

private:
    RemoteCommandCenter();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace media
