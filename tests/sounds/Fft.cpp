/*
 * Iterative radix-2 FFT in place. It first reorders the data by bit reversal, then runs butterfly
 * passes over blocks of length 2, 4 and so on up to n, with no 1/n scaling.
 */
#include "Fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace sounds {

void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // Sizes 0 and 1 are rejected, and n & (n - 1) is nonzero for any size that is not a power of
    // two, such as 6 (6 & 5 = 4).
    if (n < 2 || (n & (n - 1)) != 0) {
        throw std::invalid_argument("FFT size must be a power of two");
    }
    // j counts in bit-reversed order by adding one from the top bit down. Swapping only when i < j
    // exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1U;
        for (; (j & bit) != 0; bit >>= 1U) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // Plain real arithmetic: std::complex's operator* checks every product for infinities and
    // NaNs, which would triple the cost of the checks that run this over hours of audio.
    auto* v = reinterpret_cast<double*>(data.data());
    for (std::size_t length = 2; length <= n; length <<= 1U) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const double stepRe = std::cos(angle), stepIm = std::sin(angle);
        for (std::size_t start = 0; start < n; start += length) {
            double wRe = 1.0, wIm = 0.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                double* even = v + 2 * (start + k);
                double* odd = v + 2 * (start + k + length / 2);
                const double oddRe = wRe * odd[0] - wIm * odd[1];
                const double oddIm = wRe * odd[1] + wIm * odd[0];
                odd[0] = even[0] - oddRe;
                odd[1] = even[1] - oddIm;
                even[0] += oddRe;
                even[1] += oddIm;
                // The twiddle factor is advanced by multiplying it by e^(i*angle), instead of
                // calling cos and sin for each k.
                const double nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

} // namespace sounds
