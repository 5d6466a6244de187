#pragma once

namespace morvella::notifications {

// Names of the notifications through which the library and the selection tell screens to redraw.
inline constexpr const char* reloadSetlistViewController = "reloadSetlistViewController";
inline constexpr const char* reloadPatchesTableView = "reloadPatchesTableView";
inline constexpr const char* updateTopBar = "updateTopBar";
inline constexpr const char* updateMarbles = "updateMarbles";
inline constexpr const char* updateKeys = "updateKeys";

} // namespace morvella::notifications
