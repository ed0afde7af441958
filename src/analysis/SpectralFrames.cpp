#include "analysis/SpectralFrames.h"

#include "analysis/AubioObjects.h"
#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double LowFluxTopHz = 200;
constexpr int MelFilters = 40;

class TSpectrumPass {
public:
    explicit TSpectrumPass(TSpectralFrames& out)
        : FOut(out), FHop(new_fvec(SpectrumHop)), FGrain(new_cvec(SpectrumWindow)), FValue(new_fvec(1)),
          FMfccOut(new_fvec(MfccCoefficients)), FVocoder(new_aubio_pvoc(SpectrumWindow, SpectrumHop)),
          FFlux(new_aubio_specdesc(const_cast<char*>("specflux"), SpectrumWindow)),
          FMfcc(new_aubio_mfcc(SpectrumWindow, MelFilters, MfccCoefficients, AnalysisRate)),
          FPrevious(SpectrumBins, 0.0f) {
        FLowBins = std::clamp(int(LowFluxTopHz * SpectrumWindow / AnalysisRate), 1, SpectrumBins);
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
    float LowBandFlux() const {
        float sum = 0;
        for (int bin = 0; bin < FLowBins; ++bin)
            sum += std::max(0.0f, FGrain->norm[bin] - FPrevious[size_t(bin)]);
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
