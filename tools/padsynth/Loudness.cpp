/*
 * Measures integrated loudness of interleaved stereo in four stages. Each channel runs through its
 * own shelf biquad and then its own high-pass biquad. The squares of both channels are summed into
 * 100 ms mean squares. Each run of four of those is averaged into a block, and two gates pick the
 * blocks whose mean becomes the result. The filters keep state between samples, so each channel
 * needs its own pair, fed in time order.
 */
#include "Loudness.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace padsynth {
namespace {

// A biquad in transposed direct form II; the designers below give coefficients already divided by
// a0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    // z1 is updated before z2 is overwritten because its update needs the old z2.
    double process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting pre-filter (a high shelf for the head) and the RLB high-pass, designed for
// any sample rate from their analogue prototypes.
Biquad kShelf(double sampleRate) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / sampleRate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

Biquad kHighPass(double sampleRate) {
    const double k = std::tan(std::numbers::pi * 38.13547087602444 / sampleRate);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

// A mean square of 1 gives -0.691 LUFS, and 0.01 gives -20.691.
double toLufs(double meanSquare) {
    return -0.691 + 10.0 * std::log10(meanSquare);
}

} // namespace

double integratedLoudness(const std::vector<float>& interleaved, double sampleRate) {
    // An odd trailing float is ignored.
    const std::size_t frames = interleaved.size() / 2;
    // At 48000 Hz a segment is 4800 frames.
    const auto segment = static_cast<std::size_t>(sampleRate * 0.1);
    Biquad shelf[2] = {kShelf(sampleRate), kShelf(sampleRate)};
    Biquad highPass[2] = {kHighPass(sampleRate), kHighPass(sampleRate)};

    // Mean square (summed over the channels) of every 100 ms; a gating block is four of them.
    std::vector<double> segments;
    double sum = 0.0;
    for (std::size_t n = 0; n < frames; ++n) {
        for (std::size_t c = 0; c < 2; ++c) {
            const double y = highPass[c].process(shelf[c].process(interleaved[2 * n + c]));
            sum += y * y;
        }
        // A trailing run shorter than a segment is dropped, so 60 s at 48 kHz gives exactly 600
        // segments.
        if ((n + 1) % segment == 0) {
            segments.push_back(sum / static_cast<double>(segment));
            sum = 0.0;
        }
    }
    std::vector<double> blocks;
    // Block i averages segments i-3 to i: 400 ms stepping by 100 ms, so 600 segments give 597
    // blocks and fewer than four give none.
    for (std::size_t i = 3; i < segments.size(); ++i) {
        blocks.push_back(0.25 *
                         (segments[i - 3] + segments[i - 2] + segments[i - 1] + segments[i]));
    }

    const auto gatedMean = [&](double thresholdLufs) {
        double total = 0.0;
        std::size_t count = 0;
        for (const double block : blocks) {
            // Zero blocks are skipped because log10(0) has no finite LUFS; with nothing kept the
            // mean is 0.
            if (block > 0.0 && toLufs(block) > thresholdLufs) {
                total += block;
                ++count;
            }
        }
        return count > 0 ? total / static_cast<double>(count) : 0.0;
    };
    const double absoluteGated = gatedMean(-70.0);
    // Returns -200 when no block is louder than -70 LUFS, which includes input too short to fill a
    // block.
    if (absoluteGated <= 0.0) {
        return -200.0;
    }
    // The relative gate sits 10 LU below the absolute-gated mean: a mean of 0.01 (-20.691 LUFS)
    // keeps blocks above -30.691.
    const double relativeGated = gatedMean(toLufs(absoluteGated) - 10.0);
    return relativeGated > 0.0 ? toLufs(relativeGated) : -200.0;
}

} // namespace padsynth
