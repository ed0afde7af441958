/*
 * Reduces each early magnitude spectrum to a few shape measures and averages them. ShapeOf squares
 * each magnitude into power, leaving out bin 0, and derives centroid, 85 % rolloff, flatness,
 * bandwidth, crest and four band shares from it. FrameShapes applies it over a clipped frame
 * range, and MeanShape combines the results weighted by the square root of each frame's power.
 */
#include "analysis/FrameShape.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges between the four bands; a bin lying exactly on an edge goes to the upper band.
constexpr double BandEdgesHz[ShapeBands - 1] = {150, 800, 5000};
constexpr double RolloffShare = 0.85;
// Keeps the logarithm finite for a silent bin and marks a frame whose total power is below it as
// silent.
constexpr double Tiny = 1e-10;

int BandOf(double hz) {
    int band = 0;
    while (band < ShapeBands - 1 && hz >= BandEdgesHz[band])
        ++band;
    return band;
}

TFrameShape ShapeOf(const std::array<float, SpectrumBins>& magnitudes, double binHz) {
    TFrameShape shape;
    double centroid = 0, logSum = 0, loudest = 0;
    // Bin 0 is left out of every sum, so count below is SpectrumBins − 1.
    for (int bin = 1; bin < SpectrumBins; ++bin) {
        const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
        shape.Power += power;
        loudest = std::max(loudest, power);
        centroid += power * bin * binHz;
        logSum += std::log(power + Tiny);
        shape.Bands[BandOf(bin * binHz)] += power;
    }
    // A silent frame returns all zeros rather than dividing by nearly nothing.
    if (shape.Power <= Tiny)
        return {};
    centroid /= shape.Power;
    double spread = 0, cumulative = 0;
    int rolloffBin = 1;
    // Stops at the first bin where the running power reaches 85 % of the total; e.g. powers 5, 3,
    // 2 reach 8.5 only with the third bin's running total of 10, so that bin is the rolloff.
    for (int bin = 1; bin < SpectrumBins && cumulative < RolloffShare * shape.Power; ++bin) {
        const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
        cumulative += power;
        rolloffBin = bin;
    }
    for (int bin = 1; bin < SpectrumBins; ++bin) {
        const double power = double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
        spread += power * (bin * binHz - centroid) * (bin * binHz - centroid);
    }
    const int count = SpectrumBins - 1;
    shape.LogCentroid = std::log10(centroid + 1);
    shape.LogRolloff = std::log10(rolloffBin * binHz + 1);
    // Geometric mean of the power over its arithmetic mean: near 1 when all bins hold equal power,
    // near 0 when a few bins hold it.
    shape.Flatness = std::exp(logSum / count) / (shape.Power / count + Tiny);
    shape.LogBandwidth = std::log10(std::sqrt(spread / shape.Power) + 1);
    // The loudest bin's power over the mean bin power, in decades; a single bin holding everything
    // gives log10(count).
    shape.LogCrest = std::log10(loudest * count / shape.Power);
    for (double& band : shape.Bands)
        band /= shape.Power;
    return shape;
}

} // namespace

std::vector<TFrameShape> FrameShapes(const TSpectralFrames& frames, int first, int last) {
    std::vector<TFrameShape> shapes;
    last = std::min(last, int(frames.EarlyMagnitudes.size()));
    for (int frame = std::max(0, first); frame < last; ++frame)
        shapes.push_back(ShapeOf(frames.EarlyMagnitudes[size_t(frame)], frames.BinHz()));
    return shapes;
}

TFrameShape MeanShape(const std::vector<TFrameShape>& shapes, int first, int last) {
    TFrameShape mean;
    double weightSum = 0;
    last = std::min(last, int(shapes.size()));
    for (int i = std::max(0, first); i < last; ++i) {
        const TFrameShape& shape = shapes[size_t(i)];
        // Loud frames say most about the sound; the square root keeps the quiet tail heard.
        const double weight = std::sqrt(shape.Power);
        weightSum += weight;
        mean.Power += shape.Power / double(last - first);
        mean.LogCentroid += weight * shape.LogCentroid;
        mean.LogRolloff += weight * shape.LogRolloff;
        mean.Flatness += weight * shape.Flatness;
        mean.LogBandwidth += weight * shape.LogBandwidth;
        mean.LogCrest += weight * shape.LogCrest;
        for (int band = 0; band < ShapeBands; ++band)
            mean.Bands[band] += weight * shape.Bands[band];
    }
    if (weightSum <= 0)
        return {};
    mean.LogCentroid /= weightSum;
    mean.LogRolloff /= weightSum;
    mean.Flatness /= weightSum;
    mean.LogBandwidth /= weightSum;
    mean.LogCrest /= weightSum;
    for (double& band : mean.Bands)
        band /= weightSum;
    return mean;
}
