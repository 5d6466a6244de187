#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace padsynth {

// A delay line over a power-of-two ring, worked a block at a time: a block is read out before
// it is written in, so a line must be at least one block long. Working in blocks keeps the
// effects free of sample-to-sample dependencies (their lines are long), so the compiler can
// pipeline them instead of waiting on each sample.
class DelayLine {
public:
    static constexpr std::size_t kMaxBlock = 64;

    void resize(std::size_t length) {
        if (length < kMaxBlock) {
            throw std::invalid_argument("delay line shorter than a block");
        }
        std::size_t capacity = 1;
        while (capacity < length + kMaxBlock) {
            capacity *= 2;
        }
        buffer_.assign(capacity, 0.0);
        mask_ = capacity - 1;
        length_ = length;
        position_ = 0;
    }

    // The samples that left the line `length` samples ago, for the next n frames.
    void read(double* out, std::size_t n) const {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = buffer_[(position_ - length_ + i) & mask_];
        }
    }

    void write(const double* in, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            buffer_[(position_ + i) & mask_] = in[i];
        }
        position_ += n;
    }

private:
    std::vector<double> buffer_;
    std::size_t mask_ = 0;
    std::size_t length_ = 0;
    std::size_t position_ = 0;
};

} // namespace padsynth
