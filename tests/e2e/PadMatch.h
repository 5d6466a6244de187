#pragma once

#include "e2e/Recordings.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace e2e {

// Finding a pad in a recording of the app from the sound alone. The app starts a pad at volume 0
// and raises it in steps from a main-thread timer, so on a busy machine the first audible frame
// may come seconds after the pad's start and any stretch may hold a volume step: nothing here
// assumes when a timer fired. A pad is interleaved stereo at the recording's rate, as
// decodeForMixer gives it.

// The recording frame that holds the pad's first frame, searched over every start from the
// recording's beginning to its first audible frame: coarsely on a decimated signal, then to the
// frame. Empty when the recording holds no sound.
std::optional<std::size_t> findPadStart(const Recording& recording, const std::vector<float>& pad);

// How closely the recording follows the pad started at `start`, from the first audible frame to
// the end: the median, over windows of 1024 frames, of their normalised correlations (left
// channel). Each window is normalised on its own, so the volume steps of a fade count for little;
// 1 is a perfect match.
double shapeMatch(const Recording& recording, const std::vector<float>& pad, std::size_t start);

// The recording's level over the pad's own between recording frames `from` and `to` (left
// channel): the gain the app applied to the pad there.
double gainBetween(const Recording& recording, const std::vector<float>& pad, std::size_t start,
                   std::size_t from, std::size_t to);

} // namespace e2e
