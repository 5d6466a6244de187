#pragma once

#include <vector>

namespace padsynth {

// Integrated loudness of interleaved stereo in LUFS: K-weighting and the two-stage gate of
// ITU-R BS.1770-4. Every file is normalised to one value of it, so all pads sit at one level.
double integratedLoudness(const std::vector<float>& interleaved, double sampleRate);

} // namespace padsynth
