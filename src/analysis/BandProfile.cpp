#include "analysis/BandProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LowestEdgeHz = 90;
constexpr double LeastShare = 1e-5;

int ProfileBandOf(double hz) {
    return hz < LowestEdgeHz ? 0 : std::min(ProfileBands - 1, 1 + int(std::log2(hz / LowestEdgeHz)));
}

} // namespace

std::array<double, ProfileBands> LogBandProfile(const TSpectralFrames& frames, int first, int last) {
    std::array<double, ProfileBands> power{};
    last = std::min(last, int(frames.EarlyMagnitudes.size()));
    for (int frame = std::max(0, first); frame < last; ++frame) {
        const auto& magnitudes = frames.EarlyMagnitudes[size_t(frame)];
        for (int bin = 1; bin < SpectrumBins; ++bin)
            power[size_t(ProfileBandOf(bin * frames.BinHz()))] +=
                double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
    }
    double total = 0;
    for (const double p : power)
        total += p;
    std::array<double, ProfileBands> profile{};
    for (size_t band = 0; band < profile.size(); ++band)
        profile[band] = std::log10(std::max(LeastShare, total > 0 ? power[band] / total : 0));
    return profile;
}
