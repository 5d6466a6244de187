#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace audio {

// A bounded queue for exactly one producer thread and one consumer thread, without locks.
//
// Its storage is allocated once, by the constructor, so the audio thread can push and pop with no
// allocation: a std::deque or std::vector could allocate inside push, and the allocator may take
// a lock or fault pages in. The head and tail live on separate cache lines so the two threads do
// not contend on one line. Capacity is rounded up to a power of two.
template <typename T> class SpscQueue {
public:
    explicit SpscQueue(std::size_t minimumCapacity)
        : capacity(roundUpToPowerOfTwo(minimumCapacity)), mask(capacity - 1),
          slots(std::make_unique<T[]>(capacity)) {}

    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    // Producer only. False (and nothing stored) when the queue is full.
    bool push(const T& value) {
        const std::size_t tail = tailIndex.load(std::memory_order_relaxed);
        if (tail - headIndex.load(std::memory_order_acquire) == capacity) {
            return false;
        }
        slots[tail & mask] = value;
        tailIndex.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. False when the queue is empty.
    bool pop(T& value) {
        const std::size_t head = headIndex.load(std::memory_order_relaxed);
        if (head == tailIndex.load(std::memory_order_acquire)) {
            return false;
        }
        value = slots[head & mask];
        headIndex.store(head + 1, std::memory_order_release);
        return true;
    }

    std::size_t maximumSize() const { return capacity; }

private:
    static std::size_t roundUpToPowerOfTwo(std::size_t value) {
        std::size_t result = 1;
        while (result < value) {
            result <<= 1;
        }
        return result;
    }

    const std::size_t capacity;
    const std::size_t mask;
    std::unique_ptr<T[]> slots;
    alignas(64) std::atomic<std::size_t> headIndex{0};
    alignas(64) std::atomic<std::size_t> tailIndex{0};
};

} // namespace audio
