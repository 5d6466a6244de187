#include "platform/audio/Resampler.h"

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

using Float4 = float __attribute__((vector_size(16)));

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
    const auto up = static_cast<std::uint64_t>(filter->upFactor);
    const auto down = static_cast<std::uint64_t>(filter->downFactor);
    std::size_t made = 0;
    while (made < maximumFrames && (!inputEnded || outputLeft > 0)) {
        const std::size_t base = static_cast<std::size_t>(phaseTime / up);
        if (base + taps > historyFrames) {
            break;
        }
        const std::size_t phase = static_cast<std::size_t>(phaseTime % up);
        const float* coefficients = &filter->coefficients[phase * 2 * taps];
        const float* frames = &history[base * 2];
        Float4 sumA = {0, 0, 0, 0};
        Float4 sumB = {0, 0, 0, 0};
        for (int tap = 0; tap < taps; tap += 4) {
            Float4 inputA;
            Float4 inputB;
            Float4 weightA;
            Float4 weightB;
            std::memcpy(&inputA, frames + 2 * tap, sizeof inputA);
            std::memcpy(&inputB, frames + 2 * tap + 4, sizeof inputB);
            std::memcpy(&weightA, coefficients + 2 * tap, sizeof weightA);
            std::memcpy(&weightB, coefficients + 2 * tap + 4, sizeof weightB);
            sumA += inputA * weightA;
            sumB += inputB * weightB;
        }
        const Float4 sum = sumA + sumB;
        output[made * 2] = sum[0] + sum[2];
        output[made * 2 + 1] = sum[1] + sum[3];
        ++made;
        phaseTime += down;
        if (inputEnded) {
            --outputLeft;
        }
    }
    outputMade += static_cast<std::int64_t>(made);
    // Drop the frames that no later output frame reads.
    const std::size_t unused = static_cast<std::size_t>(phaseTime / up);
    if (unused > 0) {
        std::memmove(&history[0], &history[unused * 2],
                     (historyFrames - unused) * 2 * sizeof(float));
        historyFrames -= unused;
        phaseTime -= unused * up;
    }
    return made;
}

} // namespace audio
