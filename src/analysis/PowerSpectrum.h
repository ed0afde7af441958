#pragma once

#include <vector>

// A sound's mean power spectrum at its own rate, over its whole length (Hann
// windows of PowerSpectrumWindow samples, half overlapping): what frequencies it
// carries, such as how much lies above a lower rate's Nyquist frequency.
struct TPowerSpectrum {
    double BinHz = 0;
    std::vector<double> Power; // per bin, from 0 Hz to the Nyquist frequency

    // The share (0…1) of the power in the bins above hz; 0 for silence.
    double ShareAbove(double hz) const;
};

inline constexpr int PowerSpectrumWindow = 4096;

// A sound shorter than one window is taken as one window, padded with silence.
TPowerSpectrum MeanPowerSpectrum(const std::vector<float>& mono, int rate);
