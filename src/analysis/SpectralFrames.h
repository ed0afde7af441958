#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The short-time spectra every analyser shares, taken once over the mono mix at
// AnalysisRate: a 1024-point window every 256 samples (86 frames a second).
inline constexpr int SpectrumWindow = 1024;
inline constexpr int SpectrumHop = 256;
inline constexpr int SpectrumBins = SpectrumWindow / 2 + 1;
inline constexpr int MfccCoefficients = 13;
// Spectra kept whole from the start of the file: a one-shot's character is in its first seconds.
inline constexpr int EarlyFrames = 260;

struct TSpectralFrames {
    double FrameRate = 0; // frames per second

    // One value per frame over the whole file.
    std::vector<float> Flux;    // spectral flux (aubio "specflux"): how much new energy appears
    std::vector<float> LowFlux; // the same below 200 Hz, where kicks and bass lines are
    std::vector<float> Energy;  // the frame's mean square, from its spectrum
    // Its share below LowBandEdgeHz, up to HighBandEdgeHz and above: what the
    // thumbnail's columns are coloured by.
    std::vector<std::array<float, 3>> BandEnergy;

    // The magnitude spectra of the first EarlyFrames frames.
    std::vector<std::array<float, SpectrumBins>> EarlyMagnitudes;

    int Frames() const { return int(Flux.size()); }
    // The sample of the mono sound at the middle of frame's window.
    static int64_t CentreOf(int frame) { return int64_t(frame + 1) * SpectrumHop - SpectrumWindow / 2; }
    // The frame whose window is centred nearest to sample (before the first one for the first samples).
    static int FrameCentredNear(int64_t sample) {
        return int((sample + SpectrumWindow / 2 + SpectrumHop / 2) / SpectrumHop) - 1;
    }
    double BinHz() const { return FrameRate * SpectrumHop / SpectrumWindow; }
};

// The spectra of mono, sampled at AnalysisRate.
TSpectralFrames AnalyseSpectra(const std::vector<float>& mono);

// aubio's MFCCs (40 mel bands) of the early frames first…last − 1; only one-shots
// need them, so they are not taken for every frame of every file.
std::vector<std::array<float, MfccCoefficients>> EarlyMfcc(const TSpectralFrames& frames, int first,
                                                           int last);

// The power (squared magnitude) of each bin summed over the early frames first…last − 1
// (clipped to the frames kept).
std::array<double, SpectrumBins> SummedEarlyPower(const TSpectralFrames& frames, int first, int last);
