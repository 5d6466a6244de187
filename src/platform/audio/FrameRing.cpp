/*
 * A single-producer single-consumer ring of interleaved stereo frames. The writer advances
 * writeFrame and the reader advances readFrame. Each side publishes its own position with a
 * release store and reads the other's with an acquire load. A reader that sees a new write
 * position therefore sees the samples copied before it. peek() returns up to two pieces without
 * moving, and consume() then frees them.
 */
#include "platform/audio/detail/FrameRing.h"

#include <algorithm>
#include <cstring>

namespace audio {

// The positions count frames from the start and never wrap (2^64 frames are millions of years),
// so any capacity works: a position's slot is its remainder.
FrameRing::FrameRing(std::size_t capacityFrames)
    : capacity(capacityFrames), samples(std::make_unique<float[]>(capacity * 2)) {
}

std::size_t FrameRing::writableFrames() const {
    const auto written = writeFrame.load(std::memory_order_relaxed);
    const auto read = readFrame.load(std::memory_order_acquire);
    // Free room is capacity minus the frames between the positions: capacity 100, written 250,
    // read 180 leave 30.
    return capacity - static_cast<std::size_t>(written - read);
}

std::size_t FrameRing::write(const float* source, std::size_t frames) {
    const auto written = writeFrame.load(std::memory_order_relaxed);
    frames = std::min(frames, writableFrames());
    // Position 250 with capacity 100 starts at slot 50. A 60-frame write fills slots 50 to 99 with
    // 50 frames and wraps the last 10 to slot 0.
    const auto start = static_cast<std::size_t>(written % capacity);
    const std::size_t firstFrames = std::min(frames, capacity - start);
    std::memcpy(&samples[start * 2], source, firstFrames * 2 * sizeof(float));
    // When nothing wraps, this copies zero bytes.
    std::memcpy(&samples[0], source + firstFrames * 2, (frames - firstFrames) * 2 * sizeof(float));
    // Stored only after both copies, so the reader never sees the position before the samples.
    writeFrame.store(written + frames, std::memory_order_release);
    return frames;
}

std::size_t FrameRing::readableFrames() const {
    const auto read = readFrame.load(std::memory_order_relaxed);
    return static_cast<std::size_t>(writeFrame.load(std::memory_order_acquire) - read);
}

FrameRing::Pieces FrameRing::peek(std::size_t frames) const {
    frames = std::min(frames, readableFrames());
    const auto start =
        static_cast<std::size_t>(readFrame.load(std::memory_order_relaxed) % capacity);
    const std::size_t firstFrames = std::min(frames, capacity - start);
    // The second piece is empty unless the readable frames cross the end of the buffer.
    return {&samples[start * 2], firstFrames, &samples[0], frames - firstFrames};
}

void FrameRing::consume(std::size_t frames) {
    // Callers consume at most what peek() returned; this does not clamp the count.
    readFrame.store(readFrame.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

} // namespace audio
