#pragma once

#include <array>
#include <cstdint>

// How a stretch of sound divides between its lows (below about 200 Hz), mids and
// highs (above about 2.5 kHz): each band's share of the three bands' amplitudes,
// summing to 1. A silent stretch has no balance.
struct TBandShares {
    float Low = 0;
    float Mid = 0;
    float High = 0;
    bool Known = false;
};

inline constexpr double LowBandEdgeHz = 200;
inline constexpr double HighBandEdgeHz = 2500;

// One second-order section (RBJ's low- and high-pass, Butterworth Q), transposed
// direct form II: two multiplications of state per sample.
class TBiquad {
public:
    static TBiquad LowPass(double edgeHz, double sampleRate);
    static TBiquad HighPass(double edgeHz, double sampleRate);

    float Process(float x) {
        const double y = B0 * x + FZ1;
        FZ1 = B1 * x - A1 * y + FZ2;
        FZ2 = B2 * x - A2 * y;
        return float(y);
    }

private:
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    double FZ1 = 0, FZ2 = 0;
};

// Splits a signal into the three bands sample by sample and sums each band's
// energy until asked for the balance. Cheap enough to run beside decoding: four
// second-order filters a sample.
class TBandSplitter {
public:
    explicit TBandSplitter(double sampleRate);

    void Add(float x) {
        // A speck of offset keeps the filters' states out of the slow subnormal range in silence.
        x += 1e-18f;
        const float low = FLow.Process(x);
        const float mid = FMidLow.Process(FMidHigh.Process(x));
        const float high = FHigh.Process(x);
        FEnergy[0] += double(low) * low;
        FEnergy[1] += double(mid) * mid;
        FEnergy[2] += double(high) * high;
    }
    // The balance of what was added since the last call; the filters keep their state.
    TBandShares Take();

private:
    TBiquad FLow, FMidHigh, FMidLow, FHigh;
    std::array<double, 3> FEnergy{};
};

// A balance in one byte, for the stored thumbnail: the low share in sixteenths
// (0…15) in the high four bits, the high share in the low four, the mid share
// the rest. 0xFF (shares over the whole) marks silence.
char PackBandShares(const TBandShares& shares);
TBandShares UnpackBandShares(char packed);
