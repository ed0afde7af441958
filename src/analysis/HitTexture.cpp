#include "analysis/HitTexture.h"

#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t BurstBlock = 55; // 2.5 ms: longer than the period of the band bursts are heard in
constexpr double BurstSeconds = 0.12;
constexpr double BurstShareOfLoudest = 0.3;
constexpr double BurstDip = 0.35; // a burst ends when its level falls below this share of its peak
constexpr double BurstRise = 0.7; // and the next begins when it climbs back above this share of it
constexpr double StartShare = 0.1;
constexpr double LowestStableHz = 150;
constexpr double HighestStableHz = 8000;
constexpr int SmoothingBins = 8;
constexpr int UnsharedFrames = SpectrumWindow / SpectrumHop;

// The RMS of the mono mix's first difference in blocks from the sound's start: the
// difference leaves the noise bursts and takes out a kick's slow swing, whose zero
// crossings would look like gaps.
std::vector<double> BurstEnvelope(const std::vector<float>& mono) {
    float loudest = 0;
    for (const float x : mono)
        loudest = std::max(loudest, std::fabs(x));
    size_t start = 0;
    while (start < mono.size() && std::fabs(mono[start]) < StartShare * loudest)
        ++start;
    const size_t end = std::min(mono.size(), start + size_t(BurstSeconds * AnalysisRate));
    std::vector<double> envelope;
    for (size_t block = std::max<size_t>(start, 1); block + BurstBlock <= end; block += BurstBlock) {
        double sum = 0;
        for (size_t i = block; i < block + BurstBlock; ++i)
            sum += double(mono[i] - mono[i - 1]) * (mono[i] - mono[i - 1]);
        envelope.push_back(std::sqrt(sum / BurstBlock));
    }
    return envelope;
}

// Each magnitude over the mean of its neighbourhood, minus 1: the spectrum's fine
// structure without its overall tilt.
std::vector<double> FineStructure(const std::array<float, SpectrumBins>& magnitudes, int low, int high) {
    std::vector<double> fine;
    for (int bin = low; bin < high; ++bin) {
        double sum = 0;
        const int first = std::max(1, bin - SmoothingBins),
                  last = std::min(SpectrumBins - 1, bin + SmoothingBins);
        for (int other = first; other <= last; ++other)
            sum += magnitudes[size_t(other)];
        const double mean = sum / (last - first + 1);
        fine.push_back(mean > 0 ? magnitudes[size_t(bin)] / mean - 1 : 0);
    }
    return fine;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace

int BurstCount(const std::vector<float>& mono) {
    const std::vector<double> envelope = BurstEnvelope(mono);
    const double loudest = envelope.empty() ? 0 : *std::max_element(envelope.begin(), envelope.end());
    int bursts = 0;
    bool inBurst = false;
    double peak = 0;
    for (const double level : envelope) {
        if (inBurst) {
            peak = std::max(peak, level);
            inBurst = level >= BurstDip * peak;
        } else if (level >= BurstShareOfLoudest * loudest && level >= BurstRise * peak) {
            ++bursts;
            inBurst = true;
            peak = level;
        }
    }
    return bursts;
}

double PartialStability(const TSpectralFrames& frames, int first, int last) {
    const int low = int(LowestStableHz / frames.BinHz());
    const int high = std::min(SpectrumBins - 1, int(HighestStableHz / frames.BinHz()));
    last = std::min(last, int(frames.EarlyMagnitudes.size()));
    double sum = 0;
    int pairs = 0;
    for (int frame = std::max(0, first); frame + UnsharedFrames < last; ++frame) {
        sum += Correlation(FineStructure(frames.EarlyMagnitudes[size_t(frame)], low, high),
                           FineStructure(frames.EarlyMagnitudes[size_t(frame + UnsharedFrames)], low, high));
        ++pairs;
    }
    return pairs > 0 ? sum / pairs : 0;
}
