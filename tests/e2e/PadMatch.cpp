#include "e2e/PadMatch.h"

#include <algorithm>
#include <cmath>

namespace e2e {
namespace {

// The coarse search compares blocks of this many frames, averaged: a search over seconds of
// possible starts then costs a sixteenth squared of the frame-by-frame one.
constexpr std::size_t decimation = 16;
// The coarse search keeps this many of its best local peaks for the fine one, so a pad whose
// waveform nearly repeats cannot hand the fine search the wrong one.
constexpr std::size_t candidates = 4;
constexpr std::size_t shapeWindow = 1024;

std::size_t framesOf(const std::vector<float>& samples) {
    return samples.size() / 2;
}

std::vector<double> decimatedLeft(const std::vector<float>& samples) {
    std::vector<double> blocks(framesOf(samples) / decimation);
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        double sum = 0;
        for (std::size_t frame = block * decimation; frame < (block + 1) * decimation; ++frame)
            sum += samples[2 * frame];
        blocks[block] = sum / decimation;
    }
    return blocks;
}

// Normalised correlation of `length` values of `a` from `aFrom` and of `b` from `bFrom`, taking
// every `stride`-th value starting at `offset` (the left channel of interleaved stereo is stride
// 2, offset 0).
template <typename A, typename B>
double correlation(const std::vector<A>& a, std::size_t aFrom, const std::vector<B>& b,
                   std::size_t bFrom, std::size_t length, std::size_t stride) {
    double both = 0;
    double aEnergy = 0;
    double bEnergy = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = a[stride * (aFrom + i)];
        const double y = b[stride * (bFrom + i)];
        both += x * y;
        aEnergy += x * x;
        bEnergy += y * y;
    }
    return both / std::sqrt(aEnergy * bEnergy + 1e-30);
}

} // namespace

std::optional<std::size_t> findPadStart(const Recording& recording, const std::vector<float>& pad) {
    const std::size_t recorded = framesOf(recording.samples);
    const std::size_t audible = firstAudibleFrame(recording);
    const std::size_t padFrames = framesOf(pad);
    if (audible >= recorded)
        return std::nullopt;
    // The probe is the recording's last second (or all of its sound, if less): the loudest part.
    std::size_t probeLength =
        std::min<std::size_t>(static_cast<std::size_t>(recording.sampleRate), recorded - audible);
    probeLength -= probeLength % decimation;
    if (probeLength < 4 * shapeWindow || padFrames < probeLength)
        return std::nullopt;
    const std::size_t probeFrom = (recorded - probeLength) / decimation * decimation;
    // A start s puts the probe at pad frame probeFrom - s; s runs from 0 to the first audible
    // frame, and the probe must lie within the pad.
    const std::size_t latest = std::min(audible, probeFrom);
    const std::size_t earliest =
        probeFrom + probeLength > padFrames ? probeFrom + probeLength - padFrames : std::size_t{0};
    if (earliest > latest)
        return std::nullopt;

    const std::vector<double> coarseRecording = decimatedLeft(recording.samples);
    const std::vector<double> coarsePad = decimatedLeft(pad);
    const std::size_t coarseLength = probeLength / decimation;
    const std::size_t firstBlock = (earliest + decimation - 1) / decimation;
    const std::size_t lastBlock = latest / decimation;
    std::vector<double> coarse(lastBlock + 1, -1.0);
    for (std::size_t block = firstBlock; block <= lastBlock; ++block) {
        coarse[block] = correlation(coarseRecording, probeFrom / decimation, coarsePad,
                                    probeFrom / decimation - block, coarseLength, 1);
    }
    std::vector<std::size_t> peaks;
    for (std::size_t block = firstBlock; block <= lastBlock; ++block) {
        const bool aboveLeft = block == firstBlock || coarse[block] >= coarse[block - 1];
        const bool aboveRight = block == lastBlock || coarse[block] >= coarse[block + 1];
        if (aboveLeft && aboveRight)
            peaks.push_back(block);
    }
    const std::size_t kept = std::min(candidates, peaks.size());
    std::partial_sort(peaks.begin(), peaks.begin() + static_cast<std::ptrdiff_t>(kept), peaks.end(),
                      [&](std::size_t a, std::size_t b) { return coarse[a] > coarse[b]; });
    peaks.resize(kept);

    std::size_t best = earliest;
    double bestCorrelation = -2;
    for (const std::size_t block : peaks) {
        const std::size_t around = block * decimation;
        const std::size_t from = std::max(earliest, around > decimation ? around - decimation : 0);
        const std::size_t to = std::min(latest, around + decimation);
        for (std::size_t start = from; start <= to; ++start) {
            const double match =
                correlation(recording.samples, probeFrom, pad, probeFrom - start, probeLength, 2);
            if (match > bestCorrelation) {
                bestCorrelation = match;
                best = start;
            }
        }
    }
    return best;
}

double shapeMatch(const Recording& recording, const std::vector<float>& pad, std::size_t start) {
    const std::size_t recorded = framesOf(recording.samples);
    const std::size_t end = std::min(recorded, start + framesOf(pad));
    std::vector<double> windows;
    for (std::size_t from = std::max(start, firstAudibleFrame(recording));
         from + shapeWindow <= end; from += shapeWindow) {
        windows.push_back(correlation(recording.samples, from, pad, from - start, shapeWindow, 2));
    }
    if (windows.empty())
        return 0;
    const auto middle = windows.begin() + static_cast<std::ptrdiff_t>(windows.size() / 2);
    std::nth_element(windows.begin(), middle, windows.end());
    return *middle;
}

double gainBetween(const Recording& recording, const std::vector<float>& pad, std::size_t start,
                   std::size_t from, std::size_t to) {
    double recordedEnergy = 0;
    double padEnergy = 0;
    to = std::min({to, framesOf(recording.samples), start + framesOf(pad)});
    for (std::size_t frame = std::max(from, start); frame < to; ++frame) {
        const double recorded = recording.samples[2 * frame];
        const double own = pad[2 * (frame - start)];
        recordedEnergy += recorded * recorded;
        padEnergy += own * own;
    }
    return std::sqrt(recordedEnergy / (padEnergy + 1e-30));
}

} // namespace e2e
