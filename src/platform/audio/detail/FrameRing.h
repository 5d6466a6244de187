#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

// Interleaved stereo float frames passed from the decoder thread (the one writer) to the audio
// thread (the one reader) without locks. The storage is allocated by the constructor, on the main
// thread, so neither side ever allocates.
class FrameRing {
public:
    explicit FrameRing(std::size_t capacityFrames);
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    std::size_t capacityFrames() const { return capacity; }

    // Writer: room left.
    std::size_t writableFrames() const;
    // Writes at most `frames` frames from `source`; returns how many were written.
    std::size_t write(const float* source, std::size_t frames);

    // Reader: frames ready to read.
    std::size_t readableFrames() const;
    // Pointers to up to `frames` readable frames as at most two contiguous pieces (the second
    // empty unless the data wraps). Call consume() when done with them.
    struct Pieces {
        const float* first;
        std::size_t firstFrames;
        const float* second;
        std::size_t secondFrames;
    };
    Pieces peek(std::size_t frames) const;
    void consume(std::size_t frames);

private:
    const std::size_t capacity;
    std::unique_ptr<float[]> samples;
    alignas(64) std::atomic<std::uint64_t> readFrame{0};
    alignas(64) std::atomic<std::uint64_t> writeFrame{0};
};

} // namespace audio
