#pragma once

#include <functional>
#include <memory>

namespace media {

// What a command handler reports back to the remote control that sent the command.
enum class CommandStatus { success = 0, commandFailed = 200 };

enum class PlaybackStatus { playing, paused, stopped };

// What remote controls are told about the player: its status and which commands would do
// something now, so that a sound menu offers no button that would only fail.
struct PlayerState {
    PlaybackStatus playbackStatus = PlaybackStatus::stopped;
    bool canPlay = false;  // a play command would not fail
    bool canPause = false; // a pause command would change something
    bool operator==(const PlayerState&) const = default;
};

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

    // What the player reports (stopped, and no command possible, while no source is set). Read
    // after every command, on every property read and after playerStateChanged(); remote controls
    // are told each change once.
    void setPlayerStateSource(std::function<PlayerState()> source);
    PlayerState playerState() const;
    PlaybackStatus playbackStatus() const { return playerState().playbackStatus; }

    // The app calls this whenever something the state source reads may have changed. The source
    // is read again once the work running now is done, so a change made in steps (one pad fading
    // out, then the next starting) reaches remote controls once, as its outcome, and never as the
    // steps. Nothing polls the source: a change the app does not report here is seen only at the
    // next command or property read.
    void playerStateChanged();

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
