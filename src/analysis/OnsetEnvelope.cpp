/*
 * Merges the full-band and low-band flux into one onset strength curve and reads it. Reads are by
 * interpolation, by windowed maximum and by peak picking. Each band is scaled to a peak of 1
 * before the sum so neither wins by level alone. The sum is scaled again, so MinimumOnset and
 * StrongOnset are fractions of the strongest frame.
 */
#include "analysis/OnsetEnvelope.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr float LowBandWeight = 1.0f;
constexpr int PeakRadius = 3;            // an onset is the highest frame within ±35 ms
constexpr float MinimumOnset = 0.08f;    // of the strongest onset
constexpr int SurroundRadius = 16;       // ±190 ms of context for the local mean
constexpr float AboveSurrounding = 1.5f; // an onset stands this far above its local mean

std::vector<float> ScaledToPeak(const std::vector<float>& values) {
    // An empty or all-zero input stays all zero rather than being divided by zero.
    const float peak = values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
    std::vector<float> scaled(values.size(), 0.0f);
    if (peak > 0)
        std::transform(values.begin(), values.end(), scaled.begin(), [peak](float x) { return x / peak; });
    return scaled;
}

float LocalMean(const std::vector<float>& values, int centre) {
    const int first = std::max(0, centre - SurroundRadius);
    // Near either end the window is clipped, so the mean there covers fewer frames.
    const int last = std::min(int(values.size()) - 1, centre + SurroundRadius);
    return std::accumulate(values.begin() + first, values.begin() + last + 1, 0.0f) / float(last - first + 1);
}

} // namespace

float TOnsetEnvelope::At(double frame) const {
    // With an empty Strength the upper bound is -1, so every frame returns 0.
    if (frame < 0 || frame > double(Strength.size()) - 1)
        return 0;
    const size_t below = size_t(frame);
    const double part = frame - double(below);
    // Example: frame 2.25 gives 0.75 × Strength[2] + 0.25 × Strength[3]; the last frame pairs with
    // itself.
    const float next = below + 1 < Strength.size() ? Strength[below + 1] : Strength[below];
    return float((1 - part) * Strength[below] + part * next);
}

float TOnsetEnvelope::PeakNear(double frame, int radius) const {
    const long centre = std::lround(frame);
    float best = 0;
    for (long i = centre - radius; i <= centre + radius; ++i)
        if (i >= 0 && i < long(Strength.size()))
            best = std::max(best, Strength[size_t(i)]);
    return best;
}

std::vector<int> TOnsetEnvelope::Onsets() const {
    std::vector<int> onsets;
    const int count = int(Strength.size());
    for (int i = 0; i < count; ++i) {
        const float value = Strength[size_t(i)];
        // A frame must clear both the absolute floor and 1.5 times its ±16-frame mean.
        if (value < MinimumOnset || value < AboveSurrounding * LocalMean(Strength, i))
            continue;
        bool highest = true;
        for (int j = std::max(0, i - PeakRadius); j <= std::min(count - 1, i + PeakRadius) && highest; ++j)
            highest = Strength[size_t(j)] < value || (Strength[size_t(j)] == value && j >= i);
        if (highest)
            onsets.push_back(i);
    }
    return onsets;
}

int TOnsetEnvelope::StrongOnsetCount() const {
    const std::vector<int> onsets = Onsets();
    return int(std::count_if(onsets.begin(), onsets.end(),
                             [this](int frame) { return Strength[size_t(frame)] >= StrongOnset; }));
}

TOnsetEnvelope MakeOnsetEnvelope(const TSpectralFrames& frames) {
    const std::vector<float> full = ScaledToPeak(frames.Flux);
    const std::vector<float> low = ScaledToPeak(frames.LowFlux);
    std::vector<float> mixed(full.size());
    for (size_t i = 0; i < full.size(); ++i)
        mixed[i] = full[i] + LowBandWeight * low[i];
    return {frames.FrameRate, ScaledToPeak(mixed)};
}
