#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace padsynth {

// In-place complex FFT of a power-of-two size. The twiddle table is built once per size, so one
// instance transforms many buffers of that size cheaply.
class Fft {
public:
    explicit Fft(std::size_t size);

    std::size_t size() const { return size_; }

    // Forward: X[k] = sum x[n] e^(-2 pi i k n / N). Inverse: the unscaled conjugate transform.
    void forward(std::vector<std::complex<double>>& data) const;
    void inverse(std::vector<std::complex<double>>& data) const;

private:
    void transform(std::vector<std::complex<double>>& data, bool inverse) const;

    std::size_t size_;
    std::vector<std::complex<double>> twiddles_;
    std::vector<std::size_t> bitReversed_;
};

} // namespace padsynth
