/*
 * Takes the short-time spectra of a mono sound in one pass, then derives MFCCs and summed bin
 * powers from the early frames it kept. AnalyseSpectra walks the sound one SpectrumHop at a time
 * and hands each hop to a single TSpectrumPass. The pass slides the hop into a SpectrumWindow-long
 * history, windows and transforms it, and appends one flux, low-band flux, energy and band-energy
 * value per frame to the caller's TSpectralFrames. It also keeps whole magnitude spectra until
 * EarlyFrames of them are stored. EarlyMfcc and SummedEarlyPower read only those kept spectra, so
 * they see nothing past the first EarlyFrames frames.
 */
#include "analysis/SpectralFrames.h"

#include "analysis/AubioObjects.h"
#include "analysis/MonoResampler.h"
#include "analysis/SoundBands.h"

#include <algorithm>

namespace {

constexpr double LowFluxTopHz = 200;
constexpr int MelFilters = 40;
constexpr int LowBinsMax = 16;
// The first bins of the mid and the high band.
constexpr int MidFirstBin = int(LowBandEdgeHz * SpectrumWindow / AnalysisRate) + 1;
constexpr int HighFirstBin = int(HighBandEdgeHz * SpectrumWindow / AnalysisRate) + 1;

class TSpectrumPass {
public:
    explicit TSpectrumPass(TSpectralFrames& out)
        : FOut(out), FWindow(new_aubio_window(const_cast<char*>("hanningz"), SpectrumWindow)),
          FWindowed(new_fvec(SpectrumWindow)), FComplex(new_fvec(SpectrumWindow)),
          FGrain(new_cvec(SpectrumWindow)), FValue(new_fvec(1)), FFft(new_aubio_fft(SpectrumWindow)),
          FFlux(new_aubio_specdesc(const_cast<char*>("specflux"), SpectrumWindow)),
          FRecentSamples(SpectrumWindow, 0.0f) {
        // The upper bound is needed because each FRecentLow row holds only LowBinsMax values, and
        // LowBandFlux copies FLowBins of them. The lower bound keeps at least one bin.
        FLowBins = std::clamp(int(LowFluxTopHz * SpectrumWindow / AnalysisRate), 1, LowBinsMax);
    }

    // Transform must run first, because the flux, the low flux, the energies and the kept spectrum
    // all read the FGrain it fills. Frames must come in order, one per hop, since both flux
    // measures compare against earlier frames.
    void Frame(const float* samples, size_t count) {
        Transform(samples, count);
        aubio_specdesc_do(FFlux.get(), FGrain.get(), FValue.get());
        FOut.Flux.push_back(FValue->data[0]);
        FOut.LowFlux.push_back(LowBandFlux());
        AddEnergies();
        if (int(FOut.EarlyMagnitudes.size()) < EarlyFrames)
            KeepEarly();
    }

private:
    // The magnitudes of the last SpectrumWindow samples, Hann-windowed as aubio's
    // phase vocoder does; the phases, which nothing here uses, are not computed
    // (their arc tangents took a sixth of the analysis time).
    void Transform(const float* samples, size_t count) {
        // Shifts the history left by one hop, then zero-fills the newest hop before copying, so a
        // short last hop is padded. The history starts as zeros, so frame 0 holds 768 zeros and
        // then the first hop, which matches CentreOf(0) = −256.
        std::copy(FRecentSamples.begin() + SpectrumHop, FRecentSamples.end(), FRecentSamples.begin());
        const auto hop = FRecentSamples.end() - SpectrumHop;
        std::fill(hop, FRecentSamples.end(), 0.0f);
        std::copy_n(samples, count, hop);
        for (int i = 0; i < SpectrumWindow; ++i)
            FWindowed->data[i] = FRecentSamples[size_t(i)] * FWindow->data[i];
        aubio_fft_do_complex(FFft.get(), FWindowed.get(), FComplex.get());
        aubio_fft_get_norm(FComplex.get(), FGrain.get());
    }

    // Compared with the highest of the last few frames: a low note's magnitude
    // wobbles from frame to frame when the window holds only two of its periods.
    float LowBandFlux() {
        // For each low bin, adds how far the magnitude rose above the highest of the last three
        // frames in that bin, never less than zero. For example, with recent values 0.2, 0.5 and
        // 0.3, a current 0.6 adds 0.1 and a current 0.4 adds nothing. The current frame then
        // overwrites the oldest row, and the first frames are compared with silence.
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

    // Parseval: the windowed frame's mean square from its half spectrum, whole and in the three bands.
    void AddEnergies() {
        float sum = 0;
        std::array<float, 3> bands{};
        for (int bin = 0; bin < SpectrumBins; ++bin) {
            const float power = FGrain->norm[bin] * FGrain->norm[bin];
            sum += power;
            // Sorts each bin into the low, mid or high band by the first-bin bounds above.
            bands[bin < MidFirstBin ? 0 : bin < HighFirstBin ? 1 : 2] += power;
        }
        // By Parseval, the window's mean square is the sum of |X|² over all N bins divided by N².
        // The half spectrum holds each mirrored pair once, hence the factor 2.
        const float scale = 1.0f / float(SpectrumWindow) / float(SpectrumWindow) * 2.0f;
        FOut.Energy.push_back(sum * scale);
        for (float& band : bands)
            band *= scale;
        FOut.BandEnergy.push_back(bands);
    }

    void KeepEarly() {
        std::array<float, SpectrumBins> magnitudes;
        std::copy_n(FGrain->norm, SpectrumBins, magnitudes.begin());
        FOut.EarlyMagnitudes.push_back(magnitudes);
    }

    TSpectralFrames& FOut;
    TFvec FWindow;
    TFvec FWindowed;
    TFvec FComplex;
    TCvec FGrain;
    TFvec FValue;
    TFft FFft;
    TSpectralDescriptor FFlux;
    std::vector<float> FRecentSamples;
    // A ring of the last three frames' low-bin magnitudes, with FNextRecent pointing at the oldest
    // row.
    std::array<std::array<float, LowBinsMax>, 3> FRecentLow{};
    size_t FNextRecent = 0;
    int FLowBins = 1;
};

} // namespace

TSpectralFrames AnalyseSpectra(const std::vector<float>& mono) {
    TSpectralFrames frames;
    frames.FrameRate = double(AnalysisRate) / SpectrumHop;
    // One frame per started hop, rounded up. For example, 1000 samples give 4 frames, and the last
    // one carries 232 samples padded with 24 zeros. An empty sound gives no frames, but FrameRate
    // is still set.
    const size_t count = (mono.size() + SpectrumHop - 1) / SpectrumHop;
    frames.Flux.reserve(count);
    frames.LowFlux.reserve(count);
    frames.Energy.reserve(count);
    frames.BandEnergy.reserve(count);
    TSpectrumPass pass(frames);
    for (size_t start = 0; start < mono.size(); start += SpectrumHop)
        pass.Frame(mono.data() + start, std::min<size_t>(SpectrumHop, mono.size() - start));
    return frames;
}

// Builds one aubio MFCC object per call and feeds it each kept magnitude spectrum in turn; only
// the magnitudes are filled in. The range is clipped to the kept frames, and an empty or reversed
// range yields no rows.
std::vector<std::array<float, MfccCoefficients>> EarlyMfcc(const TSpectralFrames& frames, int first,
                                                           int last) {
    TMfcc mfcc(new_aubio_mfcc(SpectrumWindow, MelFilters, MfccCoefficients, AnalysisRate));
    TCvec grain(new_cvec(SpectrumWindow));
    TFvec out(new_fvec(MfccCoefficients));
    std::vector<std::array<float, MfccCoefficients>> coefficients;
    last = std::min(last, int(frames.EarlyMagnitudes.size()));
    for (int frame = std::max(0, first); frame < last; ++frame) {
        std::copy_n(frames.EarlyMagnitudes[size_t(frame)].begin(), SpectrumBins, grain->norm);
        aubio_mfcc_do(mfcc.get(), grain.get(), out.get());
        coefficients.emplace_back();
        std::copy_n(out->data, MfccCoefficients, coefficients.back().begin());
    }
    return coefficients;
}

// Clips the range the same way as EarlyMfcc and sums the powers in double.
std::array<double, SpectrumBins> SummedEarlyPower(const TSpectralFrames& frames, int first, int last) {
    std::array<double, SpectrumBins> power{};
    last = std::min(last, int(frames.EarlyMagnitudes.size()));
    for (int frame = std::max(0, first); frame < last; ++frame) {
        const auto& magnitudes = frames.EarlyMagnitudes[size_t(frame)];
        for (int bin = 0; bin < SpectrumBins; ++bin)
            power[size_t(bin)] += double(magnitudes[size_t(bin)]) * magnitudes[size_t(bin)];
    }
    return power;
}
