#include "support/RexEncoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Collects bits most significant first.
class TBitWriter {
public:
    void Put(std::uint32_t bit) {
        FPending = std::uint8_t((FPending << 1) | (bit & 1));
        if (++FPendingBits == 8) {
            FBytes.append(char(FPending));
            FPending = 0;
            FPendingBits = 0;
        }
    }

    void PutBits(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            Put(value >> i);
    }

    QByteArray Finish() {
        while (FPendingBits != 0 || FBytes.size() % 4 != 0)
            Put(0);
        return FBytes;
    }

private:
    QByteArray FBytes;
    std::uint8_t FPending = 0;
    int FPendingBits = 0;
};

// What the decoder keeps for one channel, kept here the same way so that every code
// is chosen for the state the decoder will be in when it reads it.
class TChannelEncoder {
public:
    void Encode(std::int32_t value, TBitWriter& out) {
        const int order = int(std::min_element(FMagnitude.begin(), FMagnitude.end()) - FMagnitude.begin());
        // The new doubled sample is the old orders below `order` plus the new value at it.
        std::uint32_t predicted = 0;
        for (int k = 0; k < order; ++k)
            predicted += FOrders[k];
        const std::uint32_t residual = 2u * std::uint32_t(value) - predicted;
        const std::uint32_t code = std::int32_t(residual) >= 0 ? residual : ~residual;
        WriteCode(code, (3 * FMagnitude[order] + 36) >> 7, out);
        Advance(order, residual);
    }

private:
    void WriteCode(std::uint32_t code, std::uint32_t step, TBitWriter& out) {
        std::uint32_t zeros = 0;
        while (step != 0 && code >= step) {
            code -= step;
            out.Put(0);
            if (++zeros % 7 == 0)
                step *= 4;
        }
        if (code >= std::max<std::uint32_t>(step, 1))
            throw std::invalid_argument("a step of zero cannot carry this sample");
        out.Put(1);
        FitWidth(step);
        // A truncated binary code: the values below `shortCodes` take FWidth bits, the rest one more.
        const std::uint64_t shortCodes = FLimit - step;
        if (code < shortCodes) {
            out.PutBits(code, FWidth);
        } else {
            const std::uint64_t extended = code + shortCodes;
            out.PutBits(std::uint32_t(extended >> 1), FWidth);
            out.Put(std::uint32_t(extended & 1));
        }
    }

    // Keeps FLimit a power of two with FLimit / 2 <= step < FLimit, FWidth its exponent less one.
    void FitWidth(std::uint32_t step) {
        while (FLimit <= step) {
            FLimit *= 2;
            ++FWidth;
        }
        while (step < FLimit / 2) {
            FLimit /= 2;
            --FWidth;
        }
    }

    void Advance(int order, std::uint32_t residual) {
        const std::array<std::uint32_t, 5> before = FOrders;
        FOrders[order] = residual;
        for (int k = order - 1; k >= 0; --k)
            FOrders[k] = before[k] + FOrders[k + 1];
        for (int k = order + 1; k < 5; ++k)
            FOrders[k] = FOrders[k - 1] - before[k - 1];
        for (int k = 0; k < 5; ++k) {
            const std::int32_t signedOrder = std::int32_t(FOrders[k]);
            const std::uint32_t size = signedOrder < 0 ? ~FOrders[k] : FOrders[k];
            FMagnitude[k] += size - (FMagnitude[k] >> 5);
        }
    }

    std::array<std::uint32_t, 5> FOrders{};
    std::array<std::uint32_t, 5> FMagnitude{2560, 2560, 2560, 2560, 2560};
    std::uint64_t FLimit = 2;
    int FWidth = 0;
};

} // namespace

QByteArray EncodeRex2Audio(const std::vector<std::int32_t>& samples, int channels) {
    if ((channels != 1 && channels != 2) || samples.size() % std::size_t(channels) != 0)
        throw std::invalid_argument("samples must be whole mono or stereo frames");
    TBitWriter out;
    TChannelEncoder left, difference;
    for (std::size_t i = 0; i < samples.size(); i += std::size_t(channels)) {
        left.Encode(samples[i], out);
        // The second channel carries right minus left.
        if (channels == 2)
            difference.Encode(samples[i + 1] - samples[i], out);
    }
    return out.Finish();
}
