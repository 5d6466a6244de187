#pragma once

namespace morvella {

// The height in points of the live screen's top bar after its latest layout pass, 0 before the
// first. Only the live screen writes it; the setlist gives its own top bar this height.
inline double topBarHeight = 0;

} // namespace morvella
