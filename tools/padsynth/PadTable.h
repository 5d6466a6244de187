#pragma once

#include "Recipe.h"

#include <cstddef>
#include <vector>

namespace padsynth {

class Fft;
class Random;

// A seamlessly looping stereo wavetable holding a whole chord: every partial is a narrow band of
// random-phase bins, made in the frequency domain and brought back with one inverse FFT. The two
// channels share the magnitude spectrum, so they are always equally loud; their phases differ by
// up to width x 180 degrees per bin, from mono (0) to fully decorrelated (1).
struct PadTable {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t size() const { return left.size(); }

    // Reads at a fractional position (not negative) with cubic interpolation; the table wraps
    // around.
    float readLeft(double position) const { return read(left, position); }
    float readRight(double position) const { return read(right, position); }

    static PadTable build(const SpectrumRecipe& recipe, double width, double rootHz,
                          double sampleRate, const Fft& fft, Random& random);

private:
    static float read(const std::vector<float>& table, double position) {
        const std::size_t mask = table.size() - 1;
        // Truncation is the floor for a position that is not negative, and much cheaper.
        const auto whole = static_cast<std::size_t>(position);
        const auto t = static_cast<float>(position - static_cast<double>(whole));
        const std::size_t base = whole & mask;
        const float y0 = table[(base - 1) & mask];
        const float y1 = table[base];
        const float y2 = table[(base + 1) & mask];
        const float y3 = table[(base + 2) & mask];
        // Catmull-Rom (cubic Hermite) interpolation.
        const float c1 = 0.5F * (y2 - y0);
        const float c2 = y0 - 2.5F * y1 + 2.0F * y2 - 0.5F * y3;
        const float c3 = 0.5F * (y3 - y0) + 1.5F * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }
};

} // namespace padsynth
