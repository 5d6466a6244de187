/*
 * Turns a stretch of decoded stereo audio into an averaged power spectrum and reads summary
 * figures from it. of mixes the two channels to mid, windows overlapping frames, transforms each
 * frame and averages the bin powers. chroma, centroidNear, powerNear and centroid then only read
 * binHz and power. centroidNear and powerNear both go through forBand, so for the same hz and
 * cents they cover the same bins.
 */
#include "PowerSpectrum.h"

#include "Fft.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

namespace sounds {

PowerSpectrum PowerSpectrum::of(const DecodedAudio& audio, std::size_t startFrame,
                                std::size_t frameCount, std::size_t fftSize) {
    // The window must lie inside the audio and hold at least one whole FFT frame, which also keeps
    // count above zero for the division below.
    if (audio.channels != 2 || startFrame + frameCount > audio.frames() || frameCount < fftSize) {
        throw std::invalid_argument("analysis window outside the audio");
    }
    PowerSpectrum spectrum;
    // For example, 48000 Hz over 16384 points puts the bins about 2.93 Hz apart.
    spectrum.binHz = static_cast<double>(audio.sampleRate) / static_cast<double>(fftSize);
    // Only the lower half is kept, because the input is real and the upper bins mirror these.
    spectrum.power.assign(fftSize / 2, 0.0);
    std::vector<double> window(fftSize);
    for (std::size_t i = 0; i < fftSize; ++i) {
        const double s =
            std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fftSize));
        // A Hann window (sine squared), which sums to a constant at half overlap.
        window[i] = s * s;
    }
    std::vector<std::complex<double>> buffer(fftSize);
    std::size_t count = 0;
    // Hops by half a frame. With 384000 frames and fftSize 16384, frames start at offsets 0, 8192,
    // … up to 360448, which is 45 frames. A tail shorter than a whole frame is dropped.
    for (std::size_t start = startFrame; start + fftSize <= startFrame + frameCount;
         start += fftSize / 2) {
        for (std::size_t i = 0; i < fftSize; ++i) {
            const std::size_t frame = start + i;
            // Samples are interleaved left then right, so frame f sits at 2f and 2f+1.
            const double mid = 0.5 * (audio.samples[2 * frame] + audio.samples[2 * frame + 1]);
            buffer[i] = {mid * window[i], 0.0};
        }
        // The bins are read back from buffer after the transform.
        fft(buffer);
        for (std::size_t bin = 0; bin < fftSize / 2; ++bin) {
            spectrum.power[bin] += std::norm(buffer[bin]);
        }
        ++count;
    }
    for (double& p : spectrum.power) {
        // Averaging over frames keeps the level independent of how long the window is.
        p /= static_cast<double>(count);
    }
    return spectrum;
}

// Skips bin 0 and ignores bins outside 40 Hz to 5 kHz. Each bin goes to its nearest semitone
// counted from 440 Hz, folded into 0 to 11 even when negative. For example, 220 Hz is -12
// semitones and lands at index 0 (A), while 261.6 Hz is -9 and lands at ((-9 % 12) + 12) % 12 = 3
// (C).
std::array<double, 12> PowerSpectrum::chroma() const {
    std::array<double, 12> classes{};
    for (std::size_t bin = 1; bin < power.size(); ++bin) {
        const double hz = static_cast<double>(bin) * binHz;
        if (hz < 40.0 || hz > 5000.0) {
            continue;
        }
        const long semitonesFromA = std::lround(12.0 * std::log2(hz / 440.0));
        classes[static_cast<std::size_t>(((semitonesFromA % 12) + 12) % 12)] += power[bin];
    }
    return classes;
}

namespace {

// Visits the bins within hz ± halfWidth, skipping bin 0 and stopping at the last bin. For hz 440
// and 50 cents, halfWidth is about 12.9 Hz, so with 2.93 Hz bins it visits bins 146 to 154.
template <typename Visit>
void forBand(const PowerSpectrum& spectrum, double hz, double cents, Visit visit) {
    // Symmetric in Hz, so a partial spread evenly around its frequency has its centroid there.
    const double halfWidth = hz * (std::pow(2.0, cents / 1200.0) - 1.0);
    const auto first = static_cast<std::size_t>(std::ceil((hz - halfWidth) / spectrum.binHz));
    const auto last = static_cast<std::size_t>(std::floor((hz + halfWidth) / spectrum.binHz));
    for (std::size_t bin = std::max<std::size_t>(first, 1);
         bin <= last && bin < spectrum.power.size(); ++bin) {
        visit(static_cast<double>(bin) * spectrum.binHz, spectrum.power[bin]);
    }
}

} // namespace

// Returns 0 instead of dividing by zero when the band holds no bins or no power.
double PowerSpectrum::centroidNear(double hz, double cents) const {
    double weighted = 0.0, total = 0.0;
    forBand(*this, hz, cents, [&](double binFrequency, double p) {
        weighted += binFrequency * p;
        total += p;
    });
    return total > 0.0 ? weighted / total : 0.0;
}

double PowerSpectrum::powerNear(double hz, double cents) const {
    double total = 0.0;
    forBand(*this, hz, cents, [&](double, double p) { total += p; });
    return total;
}

// Bins under 20 Hz, the DC bin among them, are left out so an offset cannot drag the centroid
// down. A silent spectrum gives 0.
double PowerSpectrum::centroid() const {
    double weighted = 0.0, total = 0.0;
    for (std::size_t bin = 0; bin < power.size(); ++bin) {
        const double hz = static_cast<double>(bin) * binHz;
        if (hz >= 20.0) {
            weighted += hz * power[bin];
            total += power[bin];
        }
    }
    return total > 0.0 ? weighted / total : 0.0;
}

} // namespace sounds
