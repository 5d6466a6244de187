#pragma once

#include "Mp3Decoding.h"

#include <cstddef>

namespace sounds {

// Integrated loudness in LUFS (ITU-R BS.1770-4: K-weighting, 400 ms blocks, absolute and
// relative gates) of stereo audio.
double integratedLoudness(const DecodedAudio& audio);

// Largest absolute sample and RMS over a stretch of frames (count 0: to the end), in dBFS.
double peakDbfs(const DecodedAudio& audio, std::size_t startFrame = 0, std::size_t count = 0);
double rmsDbfs(const DecodedAudio& audio, std::size_t startFrame = 0, std::size_t count = 0);

// A click is one sample-to-sample step far larger than the steps around it. Returns the worst
// ratio of a step to the typical step of its neighbourhood (about 0.2 s), and where it is.
struct Jump {
    double ratio = 0.0;
    std::size_t frame = 0;
};
Jump worstJump(const DecodedAudio& audio);

// Power of the left channel against the right, in dB: 0 for a centred sound.
double channelBalanceDb(const DecodedAudio& audio);

// Pearson correlation of the two channels: 1 for mono, near 0 for a wide pad.
double channelCorrelation(const DecodedAudio& audio, std::size_t startFrame, std::size_t count);

} // namespace sounds
