#include "analysis/SoundBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double ButterworthQ = std::numbers::sqrt2 / 2;
constexpr int ShareSteps = 15;
constexpr unsigned char SilentByte = 0xFF;
// Below this energy a stretch is taken as silent (about -100 dBFS over a few samples).
constexpr double SilentEnergy = 1e-10;

struct TSection {
    double Cos;
    double Alpha;
};

TSection SectionAt(double edgeHz, double sampleRate) {
    // An edge at or above Nyquist would fold: it is kept just below it.
    const double edge = std::min(edgeHz, 0.45 * sampleRate);
    const double w0 = 2 * std::numbers::pi * edge / sampleRate;
    return {std::cos(w0), std::sin(w0) / (2 * ButterworthQ)};
}

} // namespace

TBiquad TBiquad::LowPass(double edgeHz, double sampleRate) {
    const auto [c, alpha] = SectionAt(edgeHz, sampleRate);
    const double a0 = 1 + alpha;
    TBiquad q;
    q.B0 = (1 - c) / 2 / a0;
    q.B1 = (1 - c) / a0;
    q.B2 = q.B0;
    q.A1 = -2 * c / a0;
    q.A2 = (1 - alpha) / a0;
    return q;
}

TBiquad TBiquad::HighPass(double edgeHz, double sampleRate) {
    const auto [c, alpha] = SectionAt(edgeHz, sampleRate);
    const double a0 = 1 + alpha;
    TBiquad q;
    q.B0 = (1 + c) / 2 / a0;
    q.B1 = -(1 + c) / a0;
    q.B2 = q.B0;
    q.A1 = -2 * c / a0;
    q.A2 = (1 - alpha) / a0;
    return q;
}

TBandSplitter::TBandSplitter(double sampleRate)
    : FLow(TBiquad::LowPass(LowBandEdgeHz, sampleRate)),
      FHigh(TBiquad::HighPass(HighBandEdgeHz, sampleRate)) {}

TBandShares TBandSplitter::Take() {
    std::array<double, 3> energy = std::exchange(FEnergy, {});
    energy[1] = std::max(0.0, energy[1] - energy[0] - energy[2]);
    return SharesOf(energy, SilentEnergy);
}

// Shares of amplitude rather than of energy: a sound's energy crowds into its
// lows, and a hat over a bass line should still show its share.
TBandShares SharesOf(const std::array<double, 3>& energy, double silentBelow) {
    if (!(energy[0] + energy[1] + energy[2] >= silentBelow))
        return {};
    const double low = std::sqrt(energy[0]), mid = std::sqrt(energy[1]), high = std::sqrt(energy[2]);
    const double sum = low + mid + high;
    return {float(low / sum), float(mid / sum), float(high / sum), true};
}

char PackBandShares(const TBandShares& shares) {
    if (!shares.Known)
        return char(SilentByte);
    const int low = std::clamp(int(std::lround(shares.Low * ShareSteps)), 0, ShareSteps);
    const int high = std::clamp(int(std::lround(shares.High * ShareSteps)), 0, ShareSteps - low);
    return char((low << 4) | high);
}

TBandShares UnpackBandShares(char packed) {
    const auto byte = static_cast<unsigned char>(packed);
    const int low = byte >> 4;
    const int high = byte & 0x0F;
    if (low + high > ShareSteps)
        return {};
    const float step = 1.0f / ShareSteps;
    return {float(low) * step, float(ShareSteps - low - high) * step, float(high) * step, true};
}
