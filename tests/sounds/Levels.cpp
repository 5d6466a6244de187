/*
 * Level and shape measurements for the tests' decoded audio. Every function indexes samples as 2 *
 * frame + channel and reads channels 0 and 1, so the audio is taken as interleaved stereo.
 * integratedLoudness runs each channel through its own two K-weighting biquads, averages 100 ms
 * steps into overlapping 400 ms blocks and applies two gates. The stretch functions share endOf,
 * where a count of 0 means to the end.
 */
#include "Levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sounds {
namespace {

// Transposed direct form II with a0 already divided out. z1 and z2 carry state between calls, so
// one instance must see one channel's samples in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    double process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages, from their analogue prototypes at any sample rate.
std::array<Biquad, 2> kWeighting(double rate) {
    // k = tan(pi f / rate) prewarps the analogue frequency for the bilinear transform, so the same
    // stages work at any sample rate.
    double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    // Every coefficient is divided by this denominator so that the filter's a0 is 1.
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                       (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                       (1.0 - k / q + k * k) / a0};
    k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    // The high-pass numerator is left at 1, -2, 1, and only the feedback terms are divided by a0.
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

double lufs(double meanSquare) {
    // Converts a mean square summed over channels to LUFS. A silent block would give log10(0),
    // which is why callers check for positive values first.
    return -0.691 + 10.0 * std::log10(meanSquare);
}

// A count of 0 means up to the last frame. Otherwise the end is clipped to the audio: start 10
// with count 100 on 50 frames ends at 50.
std::size_t endOf(const DecodedAudio& audio, std::size_t start, std::size_t count) {
    return count == 0 ? audio.frames() : std::min(audio.frames(), start + count);
}

} // namespace

double integratedLoudness(const DecodedAudio& audio) {
    // At 48 kHz a step is 4800 frames.
    const auto step = static_cast<std::size_t>(audio.sampleRate / 10); // 100 ms
    std::array<std::array<Biquad, 2>, 2> filters = {
        kWeighting(static_cast<double>(audio.sampleRate)),
        kWeighting(static_cast<double>(audio.sampleRate))};
    std::vector<double> steps;
    double sum = 0.0;
    for (std::size_t n = 0; n < audio.frames(); ++n) {
        for (std::size_t c = 0; c < 2; ++c) {
            // Each channel gets its own filter pair, and the squares of both channels add with
            // weight 1.
            const double y = filters[c][1].process(filters[c][0].process(audio.samples[2 * n + c]));
            sum += y * y;
        }
        // Frames after the last whole step are never used.
        if ((n + 1) % step == 0) {
            steps.push_back(sum / static_cast<double>(step));
            sum = 0.0;
        }
    }
    std::vector<double> blocks; // 400 ms, overlapping by 75 %
    // Each block is four consecutive steps, 400 ms, moving on by one step. Fewer than four steps
    // give no blocks, and the result is then -HUGE_VAL.
    for (std::size_t i = 3; i < steps.size(); ++i) {
        blocks.push_back((steps[i - 3] + steps[i - 2] + steps[i - 1] + steps[i]) / 4.0);
    }
    const auto meanAbove = [&](double gate) {
        double total = 0.0;
        int count = 0;
        for (const double block : blocks) {
            if (block > 0.0 && lufs(block) > gate) {
                total += block;
                ++count;
            }
        }
        return count > 0 ? total / count : 0.0;
    };
    // An absolute gate at -70 LUFS comes first, then a relative gate 10 below the loudness of the
    // blocks that passed it. For example, if the ungated mean reads -20, only blocks above -30
    // count.
    const double ungated = meanAbove(-70.0);
    if (ungated <= 0.0) {
        return -HUGE_VAL;
    }
    return lufs(meanAbove(lufs(ungated) - 10.0));
}

double peakDbfs(const DecodedAudio& audio, std::size_t startFrame, std::size_t count) {
    float peak = 0.0F;
    for (std::size_t i = 2 * startFrame; i < 2 * endOf(audio, startFrame, count); ++i) {
        peak = std::max(peak, std::abs(audio.samples[i]));
    }
    // Silence is floored at 1e-12, so it reads about -240 dBFS instead of minus infinity.
    return 20.0 * std::log10(std::max(peak, 1e-12F));
}

double rmsDbfs(const DecodedAudio& audio, std::size_t startFrame, std::size_t count) {
    double sum = 0.0;
    const std::size_t end = endOf(audio, startFrame, count);
    for (std::size_t i = 2 * startFrame; i < 2 * end; ++i) {
        sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
    }
    // The samples of both channels count, so the mean is over 2 * frames values.
    const auto samples = static_cast<double>(2 * (end - startFrame));
    return 10.0 * std::log10(std::max(sum / samples, 1e-24));
}

// Per channel, each step is measured against the median RMS step of the five 2048-frame blocks
// around its own, about 0.21 s at 48 kHz. Frames past the last whole block are not examined, and
// the result keeps the first frame with the largest ratio over both channels.
Jump worstJump(const DecodedAudio& audio) {
    constexpr std::size_t kBlock = 2048;
    // Steps below this are inaudible whatever their neighbourhood (-80 dBFS).
    constexpr double kFloor = 1e-4;
    const std::size_t blocks = audio.frames() / kBlock;
    Jump worst;
    for (std::size_t c = 0; c < 2; ++c) {
        const auto step = [&](std::size_t frame) {
            // Frame 0 has no predecessor, so its step counts as zero.
            return frame == 0 ? 0.0
                              : static_cast<double>(audio.samples[2 * frame + c]) -
                                    audio.samples[2 * (frame - 1) + c];
        };
        std::vector<double> blockRms(blocks);
        for (std::size_t b = 0; b < blocks; ++b) {
            double sum = 0.0;
            for (std::size_t n = b * kBlock; n < (b + 1) * kBlock; ++n) {
                sum += step(n) * step(n);
            }
            blockRms[b] = std::sqrt(sum / kBlock);
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            // Median of the five blocks around: one click cannot raise its own reference.
            std::array<double, 5> around{};
            for (std::size_t i = 0; i < 5; ++i) {
                // Clamping b + i into [2, blocks + 1] and subtracting 2 repeats the edge blocks:
                // for b = 0 the indices are 0, 0, 0, 1, 2.
                around[i] = blockRms[std::clamp<std::size_t>(b + i, 2, blocks + 1) - 2];
            }
            std::nth_element(around.begin(), around.begin() + 2, around.end());
            // The floor keeps near-silent stretches from turning tiny steps into huge ratios.
            const double reference = std::max(around[2], kFloor);
            for (std::size_t n = b * kBlock; n < (b + 1) * kBlock; ++n) {
                const double ratio = std::abs(step(n)) / reference;
                if (ratio > worst.ratio) {
                    worst = {ratio, n};
                }
            }
        }
    }
    return worst;
}

double channelBalanceDb(const DecodedAudio& audio) {
    double left = 0.0, right = 0.0;
    for (std::size_t n = 0; n < audio.frames(); ++n) {
        left += static_cast<double>(audio.samples[2 * n]) * audio.samples[2 * n];
        right += static_cast<double>(audio.samples[2 * n + 1]) * audio.samples[2 * n + 1];
    }
    // The floors keep a silent channel from producing log10(0) or a division by zero.
    return 10.0 * std::log10(std::max(left, 1e-30) / std::max(right, 1e-30));
}

double channelCorrelation(const DecodedAudio& audio, std::size_t startFrame, std::size_t count) {
    double ll = 0.0, rr = 0.0, lr = 0.0;
    for (std::size_t n = startFrame; n < endOf(audio, startFrame, count); ++n) {
        const double l = audio.samples[2 * n];
        const double r = audio.samples[2 * n + 1];
        ll += l * l;
        rr += r * r;
        lr += l * r;
    }
    // Divides the cross sum by the geometric mean of the two energies. Identical channels give 1,
    // and a silent stretch gives 0 through the floor.
    return lr / std::sqrt(std::max(ll * rr, 1e-300));
}

} // namespace sounds
