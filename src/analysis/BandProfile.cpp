/*
 * Sums the early frames' power bin by bin, gathers bins 1 and up into octave bands by their
 * frequency, and turns each band's share of the total into a floored log10.
 */
#include "analysis/BandProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LowestEdgeHz = 90;
constexpr double LeastShare = 1e-5;

int ProfileBandOf(double hz) {
    // Octaves are counted up from 90 Hz: 400 Hz gives 1 + int(log2 4.44) = 3, anything below 90 Hz
    // goes to band 0, and anything above the top octave is clamped into the last band.
    return hz < LowestEdgeHz ? 0 : std::min(ProfileBands - 1, 1 + int(std::log2(hz / LowestEdgeHz)));
}

} // namespace

std::array<double, ProfileBands> LogBandProfile(const TSpectralFrames& frames, int first, int last) {
    const std::array<double, SpectrumBins> binPower = SummedEarlyPower(frames, first, last);
    std::array<double, ProfileBands> power{};
    for (int bin = 1; bin < SpectrumBins; ++bin)
        power[size_t(ProfileBandOf(bin * frames.BinHz()))] += binPower[size_t(bin)];
    double total = 0;
    for (const double p : power)
        total += p;
    std::array<double, ProfileBands> profile{};
    for (size_t band = 0; band < profile.size(); ++band)
        profile[band] = std::log10(std::max(LeastShare, total > 0 ? power[band] / total : 0));
    return profile;
}
