/*
 * An iterative radix-2 FFT. The constructor precomputes the N/2 forward twiddles and the
 * bit-reversal permutation. transform reorders the data by that permutation, then runs log2 N
 * butterfly stages in place, with conjugated twiddles for the inverse. Neither direction scales,
 * so inverse after forward returns the input times N.
 */
#include "Fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace padsynth {

Fft::Fft(std::size_t size) : size_(size), twiddles_(size / 2), bitReversed_(size) {
    // size & (size - 1) clears the lowest set bit, leaving zero only for a power of two; sizes 0
    // and 1 are rejected too.
    if (size < 2 || (size & (size - 1)) != 0) {
        throw std::invalid_argument("FFT size must be a power of two");
    }
    for (std::size_t k = 0; k < size / 2; ++k) {
        const double angle =
            -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
        twiddles_[k] = {std::cos(angle), std::sin(angle)};
    }
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < size) {
        ++bits;
    }
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t reversed = 0;
        for (std::size_t b = 0; b < bits; ++b) {
            // Mirrors the index's bits: with N = 8 (3 bits), 1 = 001 maps to 100 = 4 and 3 = 011
            // maps to 110 = 6.
            reversed |= ((i >> b) & 1U) << (bits - 1 - b);
        }
        bitReversed_[i] = reversed;
    }
}

void Fft::forward(std::vector<std::complex<double>>& data) const {
    transform(data, false);
}

void Fft::inverse(std::vector<std::complex<double>>& data) const {
    transform(data, true);
}

void Fft::transform(std::vector<std::complex<double>>& data, bool inverse) const {
    if (data.size() != size_) {
        throw std::invalid_argument("FFT buffer size differs from the plan");
    }
    for (std::size_t i = 0; i < size_; ++i) {
        // Swapping only when i is below its partner moves each pair once; a second swap would undo
        // the first.
        if (i < bitReversed_[i]) {
            std::swap(data[i], data[bitReversed_[i]]);
        }
    }
    // Plain real arithmetic: std::complex's operator* checks for infinities and NaNs on every
    // product, which triples the cost of a butterfly.
    auto* values = reinterpret_cast<double*>(data.data());
    const auto* twiddles = reinterpret_cast<const double*>(twiddles_.data());
    const double sign = inverse ? -1.0 : 1.0;
    const auto butterfly = [&](std::size_t start, std::size_t k, std::size_t half, double wr,
                               double wi) {
        double* even = values + 2 * (start + k);
        double* odd = values + 2 * (start + k + half);
        const double oddRe = wr * odd[0] - wi * odd[1];
        const double oddIm = wr * odd[1] + wi * odd[0];
        odd[0] = even[0] - oddRe;
        odd[1] = even[1] - oddIm;
        even[0] += oddRe;
        even[1] += oddIm;
    };
    for (std::size_t half = 1; half < size_; half *= 2) {
        // A stage spanning 2 * half needs e^(-2 pi i k / (2 half)), which is entry k * stride of
        // the size-N table: for N = 8 and half = 2, stride is 2 and the stage uses entries 0 and
        // 2.
        const std::size_t stride = size_ / (2 * half);
        // Whichever loop is longer goes inside, so that short stages do not pay loop overhead
        // per butterfly.
        if (stride > half) {
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = twiddles[2 * k * stride];
                const double wi = sign * twiddles[2 * k * stride + 1];
                for (std::size_t start = 0; start < size_; start += 2 * half) {
                    butterfly(start, k, half, wr, wi);
                }
            }
        } else {
            for (std::size_t start = 0; start < size_; start += 2 * half) {
                for (std::size_t k = 0; k < half; ++k) {
                    butterfly(start, k, half, twiddles[2 * k * stride],
                              sign * twiddles[2 * k * stride + 1]);
                }
            }
        }
    }
}

} // namespace padsynth
