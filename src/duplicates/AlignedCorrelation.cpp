#include "duplicates/AlignedCorrelation.h"

#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>

namespace {

// A sound starts at its first sample within 30 dB of its peak; a few milliseconds
// before that are kept for the attack's first rise.
constexpr float StartLevel = 0.0316f;
constexpr double PreRollSeconds = 0.005;
// The offset is searched over the first stretch of both sounds only.
constexpr double SearchSeconds = 1.5;

size_t StartOf(const std::vector<float>& mono) {
    float peak = 0;
    for (const float x : mono)
        peak = std::max(peak, std::fabs(x));
    if (peak == 0)
        return mono.size();
    const float level = peak * StartLevel;
    const auto first = std::find_if(mono.begin(), mono.end(), [&](float x) { return std::fabs(x) >= level; });
    const size_t start = size_t(first - mono.begin());
    return start - std::min(start, size_t(PreRollSeconds * AnalysisRate));
}

// The sum of a[i] * b[i + lag] over the first `span` samples of a.
double ProductAt(const std::vector<float>& a, const std::vector<float>& b, long lag, size_t span) {
    const long first = std::max(0L, -lag);
    const long last = std::min(long(std::min(span, a.size())), long(b.size()) - lag);
    double sum = 0;
    for (long i = first; i < last; ++i)
        sum += double(a[size_t(i)]) * double(b[size_t(i + lag)]);
    return sum;
}

} // namespace

TComparableAudio ComparableAudio(const TDecodedSample& sample) {
    std::vector<float> mono = ResampleMono(sample.Mono(), sample.SampleRate);
    TComparableAudio audio;
    audio.Mono.assign(mono.begin() + std::ptrdiff_t(StartOf(mono)), mono.end());
    audio.Slope.resize(audio.Mono.size());
    for (size_t i = 0; i < audio.Mono.size(); ++i) {
        audio.Slope[i] = i > 0 ? audio.Mono[i] - audio.Mono[i - 1] : audio.Mono[i];
        audio.Energy += double(audio.Mono[i]) * double(audio.Mono[i]);
        audio.SlopeEnergy += double(audio.Slope[i]) * double(audio.Slope[i]);
    }
    return audio;
}

TAlignment AlignSounds(const TComparableAudio& a, const TComparableAudio& b) {
    if (a.Energy <= 0 || b.Energy <= 0 || a.SlopeEnergy <= 0 || b.SlopeEnergy <= 0)
        return {};
    const long maxLag = long(MaxAlignSeconds * AnalysisRate);
    const size_t span = size_t(SearchSeconds * AnalysisRate);
    long bestLag = 0;
    double best = -INFINITY;
    for (long lag = -maxLag; lag <= maxLag; ++lag) {
        const double product = ProductAt(a.Mono, b.Mono, lag, span);
        if (product > best) {
            best = product;
            bestLag = lag;
        }
    }
    return {ProductAt(a.Mono, b.Mono, bestLag, a.Mono.size()) / std::sqrt(a.Energy * b.Energy),
            ProductAt(a.Slope, b.Slope, bestLag, a.Slope.size()) / std::sqrt(a.SlopeEnergy * b.SlopeEnergy)};
}
