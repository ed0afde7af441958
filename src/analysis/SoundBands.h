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

// The balance of energies in the three bands (lows, mids, highs); none when
// they add up to less than silentBelow.
TBandShares SharesOf(const std::array<double, 3>& energy, double silentBelow);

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

// Sums the energy of a signal's three bands sample by sample until asked for
// the balance. Cheap enough to run beside decoding: a low-pass and a high-pass
// filter a sample; the mids are what the two leave of the whole, as the two
// Butterworth sections' powers add up to the whole's at every frequency. (The
// analysis, which has the sound's spectra, sums their bins instead.)
class TBandSplitter {
public:
    explicit TBandSplitter(double sampleRate);

    void Add(float x) {
        // A speck of offset keeps the filters' states out of the slow subnormal range in silence.
        x += 1e-18f;
        const float low = FLow.Process(x);
        const float high = FHigh.Process(x);
        FEnergy[0] += double(low) * low;
        FEnergy[1] += double(x) * x; // the whole, until Take
        FEnergy[2] += double(high) * high;
    }
    // The balance of what was added since the last call; the filters keep their state.
    TBandShares Take();

private:
    TBiquad FLow, FHigh;
    std::array<double, 3> FEnergy{};
};

// A balance in one byte, for the stored thumbnail: the low share in sixteenths
// (0…15) in the high four bits, the high share in the low four, the mid share
// the rest. 0xFF (shares over the whole) marks silence.
char PackBandShares(const TBandShares& shares);
TBandShares UnpackBandShares(char packed);
