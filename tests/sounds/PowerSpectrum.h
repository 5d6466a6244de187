#pragma once

#include "Mp3Decoding.h"

#include <array>
#include <cstddef>
#include <vector>

namespace sounds {

// Power spectrum of the mid (L+R) signal averaged over Hann-windowed frames with half overlap.
struct PowerSpectrum {
    double binHz = 0.0;
    std::vector<double> power;

    static PowerSpectrum of(const DecodedAudio& audio, std::size_t startFrame,
                            std::size_t frameCount, std::size_t fftSize);

    // Power in each pitch class (index 0 = A) from 40 Hz to 5 kHz, bins to their nearest
    // equal-tempered semitone.
    std::array<double, 12> chroma() const;

    // Power-weighted mean frequency within +-cents of hz, and the power there.
    double centroidNear(double hz, double cents) const;
    double powerNear(double hz, double cents) const;

    // Power-weighted mean frequency above 20 Hz.
    double centroid() const;
};

} // namespace sounds
