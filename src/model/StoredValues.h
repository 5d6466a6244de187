#pragma once

namespace morvella {

// Values that reach the app from files a person can edit. A value that would break playback (a
// zero or negative timer interval spins, a pan outside -1..1 is meaningless) is replaced for use
// with a safe one and one warning is printed; the stored value is left as it is.
inline constexpr float defaultCrossFade = 0.07f;

float usableCrossFade(float stored);
float usablePan(float stored);

} // namespace morvella
