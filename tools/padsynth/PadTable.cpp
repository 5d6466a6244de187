/*
 * Builds a stereo wavetable from a spectrum recipe. Every harmonic of every chord tone becomes a
 * Gaussian bump of magnitudes over the lower half of the FFT bins. Each bin then gets a random
 * left phase and a right phase offset by up to width times pi. Both channels are packed into one
 * complex spectrum with mirrored upper halves, so one inverse transform gives left in the real
 * part and right in the imaginary part. The result is scaled to unit mean power per channel.
 */
#include "PadTable.h"

#include "Fft.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace padsynth {
namespace {

// With an explicit list, harmonics past its end get 0. Otherwise the gain is evenGain for even
// harmonics times h^-rolloff: h=4, rolloff 1, evenGain 0.3 gives 0.075.
double harmonicGain(const SpectrumRecipe& recipe, int harmonic) {
    const auto index = static_cast<std::size_t>(harmonic - 1);
    if (!recipe.harmonicGains.empty()) {
        return index < recipe.harmonicGains.size() ? recipe.harmonicGains[index] : 0.0;
    }
    const double evenFactor = harmonic % 2 == 0 ? recipe.evenGain : 1.0;
    return evenFactor * std::pow(static_cast<double>(harmonic), -recipe.rolloff);
}

// Adds a Gaussian in octaves per formant to the floor. A partial exactly at a centre gets that
// formant's full gain, and one widthOctaves away gets about 0.61 of it.
double formantGain(const SpectrumRecipe& recipe, double hz) {
    if (recipe.formants.empty()) {
        return 1.0;
    }
    double gain = recipe.formantFloor;
    for (const Formant& formant : recipe.formants) {
        const double octaves = std::log2(hz / formant.centreHz) / formant.widthOctaves;
        gain += formant.gain * std::exp(-0.5 * octaves * octaves);
    }
    return gain;
}

// Second-order roll-off above the ceiling, and nothing near Nyquist, so no partial aliases.
double ceilingGain(const SpectrumRecipe& recipe, double hz, double sampleRate) {
    if (hz > 0.42 * sampleRate) {
        return 0.0;
    }
    // At highCutHz the ratio is 1 and the gain is 1/sqrt(2); one octave above it, about 0.24.
    const double ratio = hz / recipe.highCutHz;
    return 1.0 / std::sqrt(1.0 + ratio * ratio * ratio * ratio);
}

} // namespace

PadTable PadTable::build(const SpectrumRecipe& recipe, double width, double rootHz,
                         double sampleRate, const Fft& fft, Random& random) {
    const std::size_t size = fft.size();
    const std::size_t bins = size / 2;
    const double binHz = sampleRate / static_cast<double>(size);
    std::vector<double> amplitude(bins, 0.0);

    for (const ChordTone& tone : recipe.chord) {
        const double toneHz = rootHz * std::pow(2.0, tone.semitones / 12.0);
        const double toneGain = std::pow(10.0, tone.gainDb / 20.0);
        for (int harmonic = 1; harmonic <= recipe.maxHarmonics; ++harmonic) {
            const double hz = toneHz * harmonic;
            const double gain = toneGain * harmonicGain(recipe, harmonic) *
                                formantGain(recipe, hz) * ceilingGain(recipe, hz, sampleRate);
            if (gain <= 0.0) {
                continue;
            }
            // The spread in Hz: 10 cents on a 200 Hz tone is about 1.16 Hz at the fundamental,
            // times h^bandwidthGrowth for higher harmonics.
            const double spreadHz = (std::pow(2.0, recipe.bandwidthCents / 1200.0) - 1.0) * toneHz *
                                    std::pow(harmonic, recipe.bandwidthGrowth);
            // At least a few bins wide, so the band's centre (the pitch) is exact.
            const double sigma = std::max(spreadHz / binHz * 0.5, 2.0);
            const double centre = hz / binHz;
            // Scaled so that a partial's power does not depend on its spread.
            const double peak = gain / std::sqrt(sigma);
            // The bump spans plus or minus five sigma. It is clipped to bins 1 to bins-1, so DC
            // and the Nyquist bin stay empty, and the lower bound is clamped before the cast so it
            // can never go negative.
            const auto first = static_cast<std::size_t>(std::max(1.0, centre - 5.0 * sigma));
            const auto last = std::min(bins - 1, static_cast<std::size_t>(centre + 5.0 * sigma));
            for (std::size_t bin = first; bin <= last; ++bin) {
                const double x = (static_cast<double>(bin) - centre) / sigma;
                amplitude[bin] += peak * std::exp(-0.5 * x * x);
            }
        }
    }

    // Both channels in one transform: left in the real part, right in the imaginary part.
    std::vector<std::complex<double>> spectrum(size);
    for (std::size_t bin = 1; bin < bins; ++bin) {
        const double a = amplitude[bin];
        // Both phases are drawn before the empty-bin skip, so every bin takes exactly two draws
        // and the phase of any bin does not depend on which other bins are filled.
        const double left = random.between(0.0, 2.0 * std::numbers::pi);
        // A width of 0 gives identical phases, so the output is mono; a width of 1 offsets the
        // right phase by up to plus or minus pi.
        const double right = left + width * random.between(-std::numbers::pi, std::numbers::pi);
        if (a == 0.0) {
            continue;
        }
        const std::complex<double> x = std::polar(a, left);
        const std::complex<double> y = std::polar(a, right);
        const std::complex<double> i{0.0, 1.0};
        // With X and Y both conjugate-symmetric, the inverse of X + iY is x + iy with x and y
        // real, so one transform yields both channels.
        spectrum[bin] = x + i * y;
        spectrum[size - bin] = std::conj(x) + i * std::conj(y);
    }
    fft.inverse(spectrum);

    double power = 0.0;
    for (const auto& value : spectrum) {
        power += std::norm(value);
    }
    // |x+iy|^2 = x^2+y^2, so power/size is the sum of both channels' mean squares; an all-zero
    // spectrum gives scale 0 and a silent table.
    const double scale = power > 0.0 ? 1.0 / std::sqrt(power / static_cast<double>(size)) : 0.0;
    // Unit power per channel on average.
    const double channelScale = scale * std::numbers::sqrt2;

    // The table is fft.size() long; read() wraps with size-1 as a mask, which matches the length
    // only when the size is a power of two.
    PadTable table;
    table.left.resize(size);
    table.right.resize(size);
    for (std::size_t n = 0; n < size; ++n) {
        table.left[n] = static_cast<float>(spectrum[n].real() * channelScale);
        table.right[n] = static_cast<float>(spectrum[n].imag() * channelScale);
    }
    return table;
}

} // namespace padsynth
