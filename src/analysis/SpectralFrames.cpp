#include "analysis/SpectralFrames.h"

#include "analysis/AubioObjects.h"
#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double LowFluxTopHz = 200;
constexpr int MelFilters = 40;
constexpr int LowBinsMax = 16;

class TSpectrumPass {
public:
    explicit TSpectrumPass(TSpectralFrames& out)
        : FOut(out), FHop(new_fvec(SpectrumHop)), FGrain(new_cvec(SpectrumWindow)), FValue(new_fvec(1)),
          FMfccOut(new_fvec(MfccCoefficients)), FVocoder(new_aubio_pvoc(SpectrumWindow, SpectrumHop)),
          FFlux(new_aubio_specdesc(const_cast<char*>("specflux"), SpectrumWindow)),
          FMfcc(new_aubio_mfcc(SpectrumWindow, MelFilters, MfccCoefficients, AnalysisRate)),
          FPrevious(SpectrumBins, 0.0f) {
        FLowBins = std::clamp(int(LowFluxTopHz * SpectrumWindow / AnalysisRate), 1, LowBinsMax);
    }

    void Frame(const float* samples, size_t count) {
        std::fill_n(FHop->data, SpectrumHop, 0.0f);
        std::copy_n(samples, count, FHop->data);
        aubio_pvoc_do(FVocoder.get(), FHop.get(), FGrain.get());
        aubio_specdesc_do(FFlux.get(), FGrain.get(), FValue.get());
        FOut.Flux.push_back(FValue->data[0]);
        FOut.LowFlux.push_back(LowBandFlux());
        FOut.Energy.push_back(MeanSquare());
        if (int(FOut.EarlyMagnitudes.size()) < EarlyFrames)
            KeepEarly();
        std::memcpy(FPrevious.data(), FGrain->norm, sizeof(float) * SpectrumBins);
    }

private:
    // Compared with the highest of the last few frames: a low note's magnitude
    // wobbles from frame to frame when the window holds only two of its periods.
    float LowBandFlux() {
        float sum = 0;
        for (int bin = 0; bin < FLowBins; ++bin) {
            float recent = 0;
            for (const auto& frame : FRecentLow)
                recent = std::max(recent, frame[size_t(bin)]);
            sum += std::max(0.0f, FGrain->norm[bin] - recent);
        }
        FRecentLow[FNextRecent] = {};
        std::copy_n(FGrain->norm, FLowBins, FRecentLow[FNextRecent].begin());
        FNextRecent = (FNextRecent + 1) % FRecentLow.size();
        return sum;
    }

    // Parseval: the windowed frame's mean square from its half spectrum.
    float MeanSquare() const {
        float sum = 0;
        for (int bin = 0; bin < SpectrumBins; ++bin)
            sum += FGrain->norm[bin] * FGrain->norm[bin];
        return sum / float(SpectrumWindow) / float(SpectrumWindow) * 2.0f;
    }

    void KeepEarly() {
        std::array<float, SpectrumBins> magnitudes;
        std::copy_n(FGrain->norm, SpectrumBins, magnitudes.begin());
        FOut.EarlyMagnitudes.push_back(magnitudes);
        aubio_mfcc_do(FMfcc.get(), FGrain.get(), FMfccOut.get());
        std::array<float, MfccCoefficients> coefficients;
        std::copy_n(FMfccOut->data, MfccCoefficients, coefficients.begin());
        FOut.EarlyMfcc.push_back(coefficients);
    }

    TSpectralFrames& FOut;
    TFvec FHop;
    TCvec FGrain;
    TFvec FValue;
    TFvec FMfccOut;
    TPhaseVocoder FVocoder;
    TSpectralDescriptor FFlux;
    TMfcc FMfcc;
    std::vector<float> FPrevious;
    std::array<std::array<float, LowBinsMax>, 3> FRecentLow{};
    size_t FNextRecent = 0;
    int FLowBins = 1;
};

} // namespace

TSpectralFrames AnalyseSpectra(const std::vector<float>& mono) {
    TSpectralFrames frames;
    frames.FrameRate = double(AnalysisRate) / SpectrumHop;
    const size_t count = (mono.size() + SpectrumHop - 1) / SpectrumHop;
    frames.Flux.reserve(count);
    frames.LowFlux.reserve(count);
    frames.Energy.reserve(count);
    TSpectrumPass pass(frames);
    for (size_t start = 0; start < mono.size(); start += SpectrumHop)
        pass.Frame(mono.data() + start, std::min<size_t>(SpectrumHop, mono.size() - start));
    return frames;
}
