/*
 * Finds a drum body's pitch from the summed early power in two passes over the 30 Hz–1 kHz bins.
 * The first finds the strongest local peak; the second returns the lowest peak within a tenth of
 * it, placed between bins by a parabola through log powers.
 */
#include "analysis/BodyPitch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double LowestBodyHz = 30;
constexpr double HighestBodyHz = 1000;
constexpr double LeastShareOfStrongest = 0.1; // −10 dB
constexpr double Tiny = 1e-20;

bool IsPeak(const std::array<double, SpectrumBins>& power, int bin) {
    return power[size_t(bin)] > Tiny && power[size_t(bin)] >= power[size_t(bin - 1)] &&
           power[size_t(bin)] > power[size_t(bin + 1)];
}

// The peak's position between bins, from a parabola through the log powers around it.
double InterpolatedBin(const std::array<double, SpectrumBins>& power, int bin) {
    const double left = std::log(power[size_t(bin - 1)] + Tiny), centre = std::log(power[size_t(bin)]),
                 right = std::log(power[size_t(bin + 1)] + Tiny);
    const double curvature = left - 2 * centre + right;
    // A vertex exists only where the parabola bends down; otherwise the bin itself stands. For
    // example, logs 0, 2 and 1 give a curvature of −3 and an offset of 0.5·(0 − 1)/−3 ≈ +0.17 bin,
    // towards the louder side.
    return curvature < 0 ? bin + 0.5 * (left - right) / curvature : bin;
}

} // namespace

double BodyLog2Hz(const TSpectralFrames& frames, int first, int last) {
    const double binHz = frames.BinHz();
    if (binHz <= 0)
        return 0;
    const std::array<double, SpectrumBins> power = SummedEarlyPower(frames, first, last);
    const int lowest = std::max(1, int(std::ceil(LowestBodyHz / binHz)));
    // The range starts at bin 1 and stops at SpectrumBins − 2, so IsPeak and InterpolatedBin can
    // always read bin − 1 and bin + 1.
    const int highest = std::min(SpectrumBins - 2, int(HighestBodyHz / binHz));
    double strongest = 0;
    for (int bin = lowest; bin <= highest; ++bin)
        if (IsPeak(power, bin))
            strongest = std::max(strongest, power[size_t(bin)]);
    for (int bin = lowest; bin <= highest; ++bin)
        if (IsPeak(power, bin) && power[size_t(bin)] >= LeastShareOfStrongest * strongest)
            return std::log2(InterpolatedBin(power, bin) * binHz);
    return 0;
}
