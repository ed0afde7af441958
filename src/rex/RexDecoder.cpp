#include "rex/RexDecoder.h"

#include <algorithm>

namespace {

// Bits a stream may read past its end (as zeros) and still count as whole.
constexpr std::uint64_t kOverrunTolerance = 32;

// Reads bits most significant first; past the end of the data it yields zeros and
// says so, which is what lets a truncated stream end instead of waiting for a 1.
class TBitReader {
public:
    explicit TBitReader(TRexBytes data) : FData(data) {}

    std::uint32_t ReadBit() {
        if (FCount == 0)
            Refill();
        const std::uint32_t bit = std::uint32_t(FCache >> 63);
        FCache <<= 1;
        --FCount;
        return bit;
    }

    // 1 to 32 bits.
    std::uint32_t ReadBits(int count) {
        if (FCount < count)
            Refill();
        const std::uint32_t value = std::uint32_t(FCache >> (64 - count));
        FCache <<= count;
        FCount -= count;
        return value;
    }

    std::uint64_t Consumed() const { return std::uint64_t(FPos) * 8 - std::uint64_t(FCount); }
    bool Exhausted() const { return Consumed() > std::uint64_t(FData.size()) * 8; }

private:
    void Refill() {
        while (FCount <= 56) {
            const std::uint64_t byte = FPos < FData.size() ? FData[FPos] : 0;
            FCache |= byte << (56 - FCount);
            FCount += 8;
            ++FPos;
        }
    }

    TRexBytes FData;
    std::size_t FPos = 0;
    std::uint64_t FCache = 0;
    int FCount = 0;
};

// The prediction state of one channel: the sample and its first to fourth
// differences (all doubled), their running magnitudes, and the Rice-like parameter.
class TChannelPredictor {
public:
    // Decodes one sample and returns the new doubled sample value.
    std::int32_t Decode(TBitReader& bits) {
        const int p = int(std::min_element(FAverage, FAverage + 5) - FAverage);
        const std::uint32_t code = ReadCode(bits, (3 * FAverage[p] + 36) >> 7);
        const std::uint32_t residual = (code & 1) ? ~code : code; // odd codes: -(code + 1)
        Predict(p, residual);
        for (int i = 0; i < 5; ++i) {
            const std::int32_t d = std::int32_t(FDelta[i]);
            const std::uint32_t magnitude = d >= 0 ? std::uint32_t(d) : ~std::uint32_t(d);
            FAverage[i] = FAverage[i] + magnitude - (FAverage[i] >> 5);
        }
        return std::int32_t(FDelta[0]);
    }

private:
    std::uint32_t ReadCode(TBitReader& bits, std::uint32_t step) {
        std::uint32_t sum = 0;
        int zeros = 0;
        while (bits.ReadBit() == 0 && !bits.Exhausted()) {
            sum += step;
            if (++zeros % 7 == 0)
                step *= 4;
        }
        Adapt(step);
        std::uint32_t rest = FBitCount > 0 ? bits.ReadBits(FBitCount) : 0;
        const std::uint64_t threshold = FThreshold - step;
        if (rest >= threshold)
            rest = std::uint32_t(2 * std::uint64_t(rest) - threshold + bits.ReadBit());
        return sum + rest;
    }

    void Adapt(std::uint32_t step) {
        if (step >= FThreshold) {
            while (FThreshold <= step) {
                FThreshold <<= 1;
                ++FBitCount;
            }
        } else {
            while (step < FThreshold / 2) {
                FThreshold >>= 1;
                --FBitCount;
            }
        }
    }

    // Sets difference p and rebuilds the lower ones by summing and the higher by differencing.
    void Predict(int p, std::uint32_t residual) {
        std::uint32_t old[5];
        std::copy(FDelta, FDelta + 5, old);
        FDelta[p] = residual;
        for (int k = p - 1; k >= 0; --k)
            FDelta[k] = old[k] + FDelta[k + 1];
        for (int k = p + 1; k < 5; ++k)
            FDelta[k] = FDelta[k - 1] - old[k - 1];
    }

    std::uint32_t FDelta[5] = {0, 0, 0, 0, 0};
    std::uint32_t FAverage[5] = {2560, 2560, 2560, 2560, 2560};
    std::uint64_t FThreshold = 2; // wide enough that doubling past any 32-bit step cannot overflow
    int FBitCount = 0;
};

struct TRange {
    std::int64_t Low, High;
    std::int32_t Clamp(std::int64_t value) const { return std::int32_t(std::clamp(value, Low, High)); }
};

TRange RangeOf(std::uint32_t bitDepth) {
    const std::int64_t high = (std::int64_t(1) << (bitDepth - 1)) - 1;
    return TRange{-high - 1, high};
}

} // namespace

std::vector<std::int32_t> DecodeRexAudio(TRexBytes sdat, std::uint32_t channels, std::uint64_t frames,
                                         std::uint32_t bitDepth) {
    std::vector<std::int32_t> out(frames * channels);
    const TRange range = RangeOf(bitDepth);
    TBitReader bits(sdat);
    TChannelPredictor first, second;
    std::int32_t* sample = out.data();
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        const std::int64_t left = first.Decode(bits);
        *sample++ = range.Clamp(left >> 1);
        if (channels == 2) {
            // The second channel carries the difference to the left one.
            const std::int64_t difference = second.Decode(bits);
            *sample++ = range.Clamp((left + difference) >> 1);
        }
    }
    // Good streams end inside their last words; one that needed much more than it holds
    // has lost data on the way and decodes to noise.
    if (bits.Consumed() > std::uint64_t(sdat.size()) * 8 + kOverrunTolerance)
        RaiseCorrupt();
    return out;
}

std::vector<std::int32_t> DecodePcmBigEndian(TRexBytes pcm, std::uint32_t channels, std::uint64_t frames,
                                             std::uint32_t bitDepth) {
    const std::size_t width = bitDepth / 8;
    const std::size_t count = std::size_t(frames) * channels;
    const TRexBytes bytes = SubBytes(pcm, 0, count * width);
    std::vector<std::int32_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < width; ++b)
            value = (value << 8) | bytes[i * width + b];
        // Move the sign bit to the top, then shift back arithmetically.
        out[i] = std::int32_t(value << (32 - 8 * width)) >> (32 - 8 * width);
    }
    return out;
}
