#pragma once

#include <complex>
#include <vector>

namespace sounds {

// In-place radix-2 forward FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& data);

} // namespace sounds
