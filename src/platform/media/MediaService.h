#pragma once

#include <string_view>

namespace media {

// The player's names on the desktop. The desktop entry is also the id of the app's .desktop file,
// so that sound menus can show the app's icon beside the player.
inline constexpr std::string_view playerIdentity = "Morvella";
inline constexpr std::string_view desktopEntry = "morvella";

// Puts the player on the D-Bus session bus as org.mpris.MediaPlayer2.morvella (or
// org.mpris.MediaPlayer2.morvella.instance<pid> when another instance holds that name), serving
// RemoteCommandCenter::shared() and NowPlayingInfoCenter::defaultCenter(). Needs the Qt
// application object; calls arrive through the Qt event loop on the main thread.
// With no session bus it returns false, after the one line SessionBus.h prints for it; the app
// runs on without remote controls. Calling it again once it has succeeded does nothing and returns
// true.
bool startMediaService();

// Brings the app's window to the front, for a remote control's Raise. The window belongs to a
// layer above this one, which installs the raiser at launch, before startMediaService(); while
// none is installed the player tells remote controls it cannot be raised.
using WindowRaiser = void (*)();
void setWindowRaiser(WindowRaiser raiser);

// Call first thing in main, before anything can ask for the session bus. Where no bus runs
// (DBUS_SESSION_BUS_ADDRESS unset and no socket at $XDG_RUNTIME_DIR/bus), libdbus would
// autolaunch a daemon of its own through dbus-launch, and that daemon outlives the app; this
// points the process at the missing socket instead, so every attempt fails at once.
void avoidSessionBusAutolaunch();

} // namespace media
