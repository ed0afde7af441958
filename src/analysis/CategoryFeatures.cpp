#include "analysis/CategoryFeatures.h"

#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double BandEdgesHz[] = {150, 800, 5000};
constexpr int EarlySpan = 8;   // frames from the peak: the first 93 ms
constexpr int LateSpan = 32;   // the following 370 ms
constexpr int MfccMeans = 12;  // coefficients 1…12; 0 is only the level
constexpr int MfccSpreads = 8; // coefficients 1…8
constexpr float Tiny = 1e-10f;
constexpr float MfccSpreadWeight = 0.3f;
constexpr double ZeroCrossingSeconds = 0.1;

struct TSpan {
    int First = 0;
    int Last = 0; // exclusive
    bool IsEmpty() const { return Last <= First; }
};

// Energy-weighted averages of a span of spectra.
struct TSpectralShape {
    double LogCentroid = 0;
    double LogRolloff = 0;
    double Flatness = 0;
    double LogBandwidth = 0;
    double Bands[4] = {};
};

double Log10Seconds(int frames, double frameRate) {
    return std::log10(std::max(1, frames) / frameRate);
}

double FrameFlatness(const std::array<float, SpectrumBins>& magnitudes) {
    double logSum = 0, sum = 0;
    for (int bin = 1; bin < SpectrumBins; ++bin) {
        const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)] + Tiny;
        logSum += std::log(power);
        sum += power;
    }
    const int count = SpectrumBins - 1;
    return std::exp(logSum / count) / (sum / count);
}

int BandOf(double hz) {
    int band = 0;
    while (band < 3 && hz >= BandEdgesHz[band])
        ++band;
    return band;
}

TSpectralShape ShapeOf(const TSpectralFrames& frames, TSpan span) {
    TSpectralShape shape;
    if (span.IsEmpty())
        return shape;
    const double binHz = frames.BinHz();
    double weightSum = 0;
    for (int frame = span.First; frame < span.Last; ++frame) {
        const auto& magnitudes = frames.EarlyMagnitudes[size_t(frame)];
        double total = 0, centroid = 0, bands[4] = {};
        for (int bin = 1; bin < SpectrumBins; ++bin) {
            const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
            total += power;
            centroid += power * bin * binHz;
            bands[BandOf(bin * binHz)] += power;
        }
        if (total <= Tiny)
            continue;
        centroid /= total;
        double spread = 0, cumulative = 0;
        int rolloffBin = SpectrumBins - 1;
        for (int bin = 1; bin < SpectrumBins; ++bin) {
            const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
            spread += power * (bin * binHz - centroid) * (bin * binHz - centroid);
            cumulative += power;
            if (cumulative < 0.85 * total)
                rolloffBin = bin + 1;
        }
        const double weight = std::sqrt(total);
        weightSum += weight;
        shape.LogCentroid += weight * std::log10(centroid + 1);
        shape.LogRolloff += weight * std::log10(std::min(rolloffBin, SpectrumBins - 1) * binHz + 1);
        shape.Flatness += weight * FrameFlatness(magnitudes);
        shape.LogBandwidth += weight * std::log10(std::sqrt(spread / total) + 1);
        for (int band = 0; band < 4; ++band)
            shape.Bands[band] += weight * bands[band] / total;
    }
    if (weightSum <= 0)
        return shape;
    shape.LogCentroid /= weightSum;
    shape.LogRolloff /= weightSum;
    shape.Flatness /= weightSum;
    shape.LogBandwidth /= weightSum;
    for (double& band : shape.Bands)
        band /= weightSum;
    return shape;
}

// The first frame at which the energy falls below peak × fraction after the peak; the end if never.
int FallsBelow(const std::vector<float>& energy, int peak, double fraction) {
    for (int frame = peak; frame < int(energy.size()); ++frame)
        if (energy[size_t(frame)] < energy[size_t(peak)] * fraction)
            return frame;
    return int(energy.size());
}

int FirstReaching(const std::vector<float>& energy, int peak, double fraction) {
    int frame = 0;
    while (frame < peak && energy[size_t(frame)] < energy[size_t(peak)] * fraction)
        ++frame;
    return frame;
}

double ZeroCrossingRate(const std::vector<float>& mono, size_t start) {
    const size_t end = std::min(mono.size(), start + size_t(ZeroCrossingSeconds * AnalysisRate));
    int crossings = 0;
    for (size_t i = start + 1; i < end; ++i)
        crossings += (mono[i - 1] < 0) != (mono[i] < 0);
    return end > start + 1 ? double(crossings) / double(end - start - 1) : 0;
}

void AddMfccStatistics(const TSpectralFrames& frames, TSpan span, std::vector<float>& out) {
    std::array<double, MfccCoefficients> mean{}, square{};
    const auto mfcc = EarlyMfcc(frames, span.First, span.Last);
    const double count = double(std::max<size_t>(1, mfcc.size()));
    for (const auto& coefficients : mfcc)
        for (int c = 0; c < MfccCoefficients; ++c) {
            const double value = coefficients[size_t(c)];
            mean[size_t(c)] += value / count;
            square[size_t(c)] += value * value / count;
        }
    for (int c = 1; c <= MfccMeans; ++c)
        out.push_back(float(mean[size_t(c)]));
    for (int c = 1; c <= MfccSpreads; ++c)
        out.push_back(float(std::sqrt(std::max(0.0, square[size_t(c)] - mean[size_t(c)] * mean[size_t(c)]))));
}

void AddShape(const TSpectralShape& shape, bool full, std::vector<float>& out) {
    out.push_back(float(shape.LogCentroid));
    out.push_back(float(shape.Flatness));
    if (full) {
        out.push_back(float(shape.LogRolloff));
        out.push_back(float(shape.LogBandwidth));
    }
    for (const double band : shape.Bands)
        out.push_back(float(band));
}

} // namespace

float CategoryFeatureWeight(int index) {
    return index >= CategoryFeatureCount - MfccSpreads ? MfccSpreadWeight : 1.0f;
}

std::vector<float> CategoryFeatures(const TSpectralFrames& frames, const std::vector<float>& mono,
                                    const TNotePitch& pitch) {
    std::vector<float> features;
    features.reserve(CategoryFeatureCount);
    const int early = int(frames.EarlyMagnitudes.size());
    const std::vector<float> energy(frames.Energy.begin(), frames.Energy.begin() + early);
    const int peak = early > 0 ? int(std::max_element(energy.begin(), energy.end()) - energy.begin()) : 0;
    const int start = early > 0 ? FirstReaching(energy, peak, 0.01) : 0;
    const int end = FallsBelow(frames.Energy, peak, 1e-4);

    features.push_back(float(Log10Seconds(peak - start + 1, frames.FrameRate)));
    features.push_back(float(Log10Seconds(FallsBelow(frames.Energy, peak, 0.01) - peak, frames.FrameRate)));
    features.push_back(float(Log10Seconds(end - start, frames.FrameRate)));
    const TSpan earlySpan{peak, std::min(early, peak + EarlySpan)};
    const TSpan lateSpan{earlySpan.Last, std::min(early, earlySpan.Last + LateSpan)};
    AddShape(ShapeOf(frames, earlySpan), true, features);
    AddShape(ShapeOf(frames, lateSpan), false, features);
    features.push_back(float(ZeroCrossingRate(mono, size_t(start) * SpectrumHop)));
    features.push_back(float(pitch.VoicedShare));
    features.push_back(float(pitch.VoicedShare > 0 ? pitch.Midi / 100 : 0));
    AddMfccStatistics(frames, {peak, lateSpan.Last}, features);
    return features;
}
