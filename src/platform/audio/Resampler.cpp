#include "platform/audio/detail/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <numeric>
#include <utility>

namespace audio {

namespace {

constexpr int taps = 32;
constexpr int halfTaps = taps / 2;
// Kaiser beta for about 60 dB of stop-band attenuation.
constexpr double kaiserBeta = 5.65;
// Cut-off as a share of the lower Nyquist frequency: -6 dB at 19.8 kHz for 44.1 kHz input.
constexpr double cutoffShare = 0.9;

using Float8 = float __attribute__((vector_size(32)));
using Float4 = float __attribute__((vector_size(16)));
// The same, read from any float's address (vectors of float may alias floats).
using UnalignedFloat8 = float __attribute__((vector_size(32), aligned(4)));

// Output frames from consecutive positions: at each, `taps` interleaved stereo input frames times
// the phase's coefficients, eight floats (four frames, both channels) at a time. Returns the
// position after the last frame.
struct Position {
    std::size_t base;  // history frame of tap 0
    std::size_t phase; // 0 .. upFactor - 1
};

__attribute__((always_inline)) inline Position filterFrames(const float* history,
                                                            const float* table, Position at,
                                                            std::size_t up, std::size_t down,
                                                            std::size_t frames, float* output) {
    const std::size_t wholeStep = down / up;
    const std::size_t partStep = down % up;
    for (std::size_t made = 0; made < frames; ++made) {
        const float* input = history + at.base * 2;
        const float* coefficients = table + at.phase * 2 * taps;
        // Written out rather than looped: the compiler keeps eight independent products in
        // registers and sums them as a tree, instead of one chain of additions.
        static_assert(taps == 32);
        const auto* samples = reinterpret_cast<const UnalignedFloat8*>(input);
        const auto* weights = reinterpret_cast<const UnalignedFloat8*>(coefficients);
        const Float8 sum = ((samples[0] * weights[0] + samples[1] * weights[1]) +
                            (samples[2] * weights[2] + samples[3] * weights[3])) +
                           ((samples[4] * weights[4] + samples[5] * weights[5]) +
                            (samples[6] * weights[6] + samples[7] * weights[7]));
        const Float4 half = __builtin_shufflevector(sum, sum, 0, 1, 2, 3) +
                            __builtin_shufflevector(sum, sum, 4, 5, 6, 7);
        output[made * 2] = half[0] + half[2];
        output[made * 2 + 1] = half[1] + half[3];
        // Branch-free step: the wrap of the phase follows no pattern a predictor learns.
        at.base += wholeStep;
        at.phase += partStep;
        const bool wraps = at.phase >= up;
        at.phase -= wraps ? up : 0;
        at.base += wraps ? 1 : 0;
    }
    return at;
}

// This loop is most of the decoder thread's time for a resampled file; compiled for AVX2 it runs
// each eight floats as one instruction instead of two. Chosen at run time by a plain function
// pointer rather than an ifunc, which the thread sanitizer's start-up cannot survive.
using FilterFrames = Position (*)(const float*, const float*, Position, std::size_t, std::size_t,
                                  std::size_t, float*);

__attribute__((target("avx2"))) Position filterFramesAvx2(const float* history, const float* table,
                                                          Position at, std::size_t up,
                                                          std::size_t down, std::size_t frames,
                                                          float* output) {
    return filterFrames(history, table, at, up, down, frames, output);
}

Position filterFramesBaseline(const float* history, const float* table, Position at, std::size_t up,
                              std::size_t down, std::size_t frames, float* output) {
    return filterFrames(history, table, at, up, down, frames, output);
}

FilterFrames bestFilterFrames() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? filterFramesAvx2 : filterFramesBaseline;
}

double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

double kernel(double x, double cutoff) {
    const double ratio = x / halfTaps;
    if (std::abs(ratio) >= 1.0) {
        return 0.0;
    }
    const double window =
        besselI0(kaiserBeta * std::sqrt(1.0 - ratio * ratio)) / besselI0(kaiserBeta);
    const double argument = std::numbers::pi * cutoff * x;
    const double sinc = argument == 0.0 ? 1.0 : std::sin(argument) / argument;
    return cutoff * sinc * window;
}

} // namespace

// Coefficients for every phase, each tap stored twice ([c0, c0, c1, c1, ...]) so that a vector of
// four floats multiplies two interleaved stereo frames at once.
struct Resampler::Filter {
    int upFactor;
    int downFactor;
    std::vector<float> coefficients; // upFactor phases of 2 * taps floats

    Filter(int up, int down)
        : upFactor(up), downFactor(down), coefficients(static_cast<std::size_t>(up) * 2 * taps) {
        const double cutoff = cutoffShare * std::min(1.0, static_cast<double>(up) / down);
        for (int phase = 0; phase < up; ++phase) {
            double values[taps];
            double sum = 0.0;
            for (int tap = 0; tap < taps; ++tap) {
                const double x = static_cast<double>(phase) / up + (halfTaps - 1) - tap;
                values[tap] = kernel(x, cutoff);
                sum += values[tap];
            }
            float* row = &coefficients[static_cast<std::size_t>(phase) * 2 * taps];
            for (int tap = 0; tap < taps; ++tap) {
                // Each phase sums to one, so a constant passes unchanged at every phase.
                row[2 * tap] = row[2 * tap + 1] = static_cast<float>(values[tap] / sum);
            }
        }
    }

    // Filters are shared by every resampler of the same rates. Only the main thread makes
    // resamplers, but the lock keeps that an assumption rather than a requirement.
    static std::shared_ptr<const Filter> forRates(int up, int down) {
        static std::mutex mutex;
        static std::map<std::pair<int, int>, std::shared_ptr<const Filter>> filters;
        std::lock_guard lock(mutex);
        auto& filter = filters[{up, down}];
        if (!filter) {
            filter = std::make_shared<const Filter>(up, down);
        }
        return filter;
    }
};

Resampler::Resampler(int inputRate, int outputRate, std::size_t maximumInputChunk)
    : history((maximumInputChunk + 2 * taps) * 2), outputLeft(0) {
    const int divisor = std::gcd(inputRate, outputRate);
    filter = Filter::forRates(outputRate / divisor, inputRate / divisor);
    // Half a filter of silence before the first frame: tap 0 of output frame 0 reads history
    // frame 0, which stands for input frame -(halfTaps - 1).
    historyFrames = halfTaps - 1;
}

Resampler::~Resampler() = default;

std::int64_t Resampler::outputFramesFor(std::int64_t inputFrames, int inputRate, int outputRate) {
    const int divisor = std::gcd(inputRate, outputRate);
    const std::int64_t up = outputRate / divisor;
    const std::int64_t down = inputRate / divisor;
    return (inputFrames * up + down - 1) / down;
}

std::size_t Resampler::inputRoom() const {
    return inputEnded ? 0 : history.size() / 2 - historyFrames - halfTaps;
}

std::size_t Resampler::push(const float* input, std::size_t frames) {
    frames = std::min(frames, inputRoom());
    std::memcpy(&history[historyFrames * 2], input, frames * 2 * sizeof(float));
    historyFrames += frames;
    inputSeen += static_cast<std::int64_t>(frames);
    return frames;
}

void Resampler::finishInput() {
    if (inputEnded) {
        return;
    }
    inputEnded = true;
    std::fill_n(&history[historyFrames * 2], halfTaps * 2, 0.0F);
    historyFrames += halfTaps;
    outputLeft = outputFramesFor(inputSeen, filter->downFactor, filter->upFactor) - outputMade;
}

std::size_t Resampler::pull(float* output, std::size_t maximumFrames) {
    const auto up = static_cast<std::size_t>(filter->upFactor);
    const auto down = static_cast<std::size_t>(filter->downFactor);
    if (historyFrames < taps || (inputEnded && outputLeft <= 0)) {
        return 0;
    }
    // Output frame n from here reads history from base + (phase + n * down) / up on; it can be
    // made while that start is at most historyFrames - taps.
    const std::size_t lastBase = historyFrames - taps;
    if (base > lastBase) {
        return 0;
    }
    std::size_t frames = ((lastBase - base) * up + (up - 1 - phase)) / down + 1;
    frames = std::min(frames, maximumFrames);
    if (inputEnded) {
        frames = std::min(frames, static_cast<std::size_t>(outputLeft));
        outputLeft -= static_cast<std::int64_t>(frames);
    }
    static const FilterFrames run = bestFilterFrames();
    const Position next =
        run(history.data(), filter->coefficients.data(), {base, phase}, up, down, frames, output);
    base = next.base;
    phase = next.phase;
    outputMade += static_cast<std::int64_t>(frames);
    // Drop the frames that no later output frame reads.
    if (base > 0) {
        std::memmove(&history[0], &history[base * 2], (historyFrames - base) * 2 * sizeof(float));
        historyFrames -= base;
        base = 0;
    }
    return frames;
}

} // namespace audio
