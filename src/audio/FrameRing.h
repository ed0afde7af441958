#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

// A single-writer, single-reader ring of interleaved stereo frames. Counters are
// absolute (they never wrap in practice), so "frames written so far" doubles as a
// time line that markers can point into. Neither side ever waits.
class TFrameRing {
public:
    static constexpr int Channels = 2;

    explicit TFrameRing(uint32_t capacityPowerOfTwo)
        : FMask(capacityPowerOfTwo - 1), FData(size_t(capacityPowerOfTwo) * Channels) {}

    uint64_t Capacity() const { return FMask + 1; }
    uint64_t WriteCount() const { return FWritten.load(std::memory_order_acquire); }
    uint64_t ReadCount() const { return FRead.load(std::memory_order_acquire); }
    uint64_t Available() const { return WriteCount() - ReadCount(); }
    uint64_t Free() const { return Capacity() - Available(); }

    // Writer side. Writes at most Free() frames; returns the number written.
    uint64_t Write(const float* frames, uint64_t count) {
        const uint64_t written = FWritten.load(std::memory_order_relaxed);
        count = std::min(count, Capacity() - (written - FRead.load(std::memory_order_acquire)));
        for (uint64_t i = 0; i < count; ++i) {
            const size_t slot = size_t((written + i) & FMask) * Channels;
            FData[slot] = frames[i * Channels];
            FData[slot + 1] = frames[i * Channels + 1];
        }
        FWritten.store(written + count, std::memory_order_release);
        return count;
    }

    // Reader side: the frame at ReadCount() + offset (offset < Available()).
    const float* Peek(uint64_t offset) const {
        return &FData[size_t((FRead.load(std::memory_order_relaxed) + offset) & FMask) * Channels];
    }
    void Consume(uint64_t count) { FRead.fetch_add(count, std::memory_order_release); }

    // Drops everything unread. Only while neither side is running.
    void Clear() { FRead.store(FWritten.load(std::memory_order_relaxed), std::memory_order_release); }

private:
    uint64_t FMask;
    std::vector<float> FData;
    std::atomic<uint64_t> FWritten = 0;
    std::atomic<uint64_t> FRead = 0;
};

// A single-writer, single-reader queue of small values (fixed size, never allocates).
template <typename T, uint32_t Size> class TSpscQueue {
public:
    bool Push(const T& value) {
        const uint32_t tail = FTail.load(std::memory_order_relaxed);
        if (tail - FHead.load(std::memory_order_acquire) == Size)
            return false;
        FItems[tail % Size] = value;
        FTail.store(tail + 1, std::memory_order_release);
        return true;
    }
    const T* Front() const {
        const uint32_t head = FHead.load(std::memory_order_relaxed);
        return head == FTail.load(std::memory_order_acquire) ? nullptr : &FItems[head % Size];
    }
    void Pop() { FHead.fetch_add(1, std::memory_order_release); }
    bool Full() const {
        return FTail.load(std::memory_order_acquire) - FHead.load(std::memory_order_acquire) == Size;
    }
    // Only while neither side is running.
    void Clear() { FHead.store(FTail.load(std::memory_order_relaxed), std::memory_order_release); }

private:
    T FItems[Size] = {};
    std::atomic<uint32_t> FHead = 0;
    std::atomic<uint32_t> FTail = 0;
};
