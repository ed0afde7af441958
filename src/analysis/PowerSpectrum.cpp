/*
 * Averages the Hann-windowed FFT power of half-overlapping frames into one spectrum. ShareAbove
 * then weighs the bins above a frequency against the total.
 */
#include "analysis/PowerSpectrum.h"

#include "analysis/AubioObjects.h"

#include <algorithm>
#include <cmath>

double TPowerSpectrum::ShareAbove(double hz) const {
    double total = 0, above = 0;
    for (size_t bin = 0; bin < Power.size(); ++bin) {
        total += Power[bin];
        // Example: at 44100 Hz a bin is about 10.77 Hz wide, so ShareAbove(11025) counts bins 1024
        // and up.
        if (double(bin) * BinHz > hz)
            above += Power[bin];
    }
    return total > 0 ? above / total : 0;
}

TPowerSpectrum MeanPowerSpectrum(const std::vector<float>& mono, int rate) {
    constexpr size_t Window = PowerSpectrumWindow, Hop = Window / 2;
    TPowerSpectrum spectrum;
    if (rate <= 0)
        return spectrum;
    spectrum.BinHz = double(rate) / Window;
    spectrum.Power.assign(Window / 2 + 1, 0.0);
    const TFvec window(new_aubio_window(const_cast<char*>("hanningz"), Window));
    const TFvec windowed(new_fvec(Window));
    const TCvec grain(new_cvec(Window));
    const TFft fft(new_aubio_fft(Window));
    size_t frames = 0;
    // The frames == 0 test makes a sound shorter than one window give one zero-padded frame.
    // Otherwise only full windows are taken, so samples after the last one are left out.
    for (size_t start = 0; frames == 0 || start + Window <= mono.size(); start += Hop, ++frames) {
        for (size_t i = 0; i < Window; ++i)
            windowed->data[i] = (start + i < mono.size() ? mono[start + i] : 0.0f) * window->data[i];
        aubio_fft_do(fft.get(), windowed.get(), grain.get());
        for (size_t bin = 0; bin < spectrum.Power.size(); ++bin)
            spectrum.Power[bin] += double(grain->norm[bin]) * double(grain->norm[bin]);
    }
    for (double& power : spectrum.Power)
        power /= double(frames);
    return spectrum;
}
