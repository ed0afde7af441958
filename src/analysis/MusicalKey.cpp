#include "analysis/MusicalKey.h"

#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>
#include <dsp/chromagram/Chromagram.h>
#include <memory>
#include <numeric>

namespace {

// Chroma from C2 to C7 at 11.025 kHz, three bins per semitone so that a
// detuned recording still falls into its pitch classes.
constexpr int ChromaRate = AnalysisRate / 2;
constexpr double LowestHz = 65.406;
constexpr double HighestHz = 2093.0;
constexpr int BinsPerOctave = 36;
constexpr double KernelThreshold = 0.0054;

// Krumhansl & Kessler's probe-tone ratings, tonic first.
constexpr std::array<double, 12> MajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> MinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

// Building the constant-Q kernel takes longer than analysing a loop: each worker thread keeps one.
Chromagram& ThreadChromagram() {
    thread_local std::unique_ptr<Chromagram> chromagram = [] {
        ChromaConfig config{ChromaRate,    LowestHz,        HighestHz,
                            BinsPerOctave, KernelThreshold, MathUtilities::NormaliseNone};
        return std::make_unique<Chromagram>(config);
    }();
    return *chromagram;
}

double Correlation(const std::array<double, 12>& chroma, const std::array<double, 12>& profile, int tonic) {
    const double chromaMean = std::accumulate(chroma.begin(), chroma.end(), 0.0) / 12;
    const double profileMean = std::accumulate(profile.begin(), profile.end(), 0.0) / 12;
    double product = 0, chromaSquares = 0, profileSquares = 0;
    for (int pitch = 0; pitch < 12; ++pitch) {
        const double c = chroma[size_t(pitch)] - chromaMean;
        const double p = profile[size_t((pitch - tonic + 12) % 12)] - profileMean;
        product += c * p;
        chromaSquares += c * c;
        profileSquares += p * p;
    }
    return chromaSquares > 0 ? product / std::sqrt(chromaSquares * profileSquares) : 0;
}

std::array<double, 12> SummedChroma(const std::vector<float>& mono) {
    const std::vector<float> signal = ResampleMono(mono, AnalysisRate, ChromaRate);
    Chromagram& chromagram = ThreadChromagram();
    const size_t frameSize = chromagram.getFrameSize();
    // A key needs the chroma summed over the file, not every overlapping frame:
    // every second of qm-dsp's hops still covers each sample several times.
    const size_t hop = 2 * size_t(chromagram.getHopSize());
    std::vector<double> frame(frameSize);
    std::array<double, 12> summed{};
    for (size_t start = 0; start < signal.size(); start += hop) {
        std::fill(frame.begin(), frame.end(), 0.0);
        const size_t count = std::min(frameSize, signal.size() - start);
        std::copy_n(signal.begin() + long(start), count, frame.begin());
        const double* bins = chromagram.process(frame.data());
        // Bin 3p is pitch class p in tune; the bins beside it catch a detuned one.
        for (int bin = 0; bin < BinsPerOctave; ++bin)
            summed[size_t(((bin + 1) / 3) % 12)] += bins[bin];
        if (count < frameSize)
            break;
    }
    return summed;
}

} // namespace

TKeyEstimate KeyOfChroma(const std::array<double, 12>& chroma) {
    TKeyEstimate best;
    best.Correlation = -2;
    double second = -2;
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (const bool minor : {false, true}) {
            const double r = Correlation(chroma, minor ? MinorProfile : MajorProfile, tonic);
            if (r > best.Correlation) {
                second = best.Correlation;
                best.Correlation = r;
                best.Key = {tonic, minor};
            } else {
                second = std::max(second, r);
            }
        }
    }
    best.Confidence = std::clamp((best.Correlation - second) / std::max(best.Correlation, 1e-9), 0.0, 1.0);
    const double mean = std::accumulate(chroma.begin(), chroma.end(), 0.0) / 12;
    best.Chroma = chroma;
    best.Peakiness = mean > 0 ? *std::max_element(chroma.begin(), chroma.end()) / mean : 0;
    return best;
}

TKeyEstimate EstimateKey(const std::vector<float>& mono) {
    return KeyOfChroma(SummedChroma(mono));
}
