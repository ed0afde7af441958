#pragma once

#include "analysis/SpectralFrames.h"

// log2 of the frequency (Hz) a drum's body sounds at in the early spectra first…last − 1
// (clipped to the frames kept): the lowest peak between 30 Hz and 1 kHz of their summed
// power within 10 dB of the strongest there, so that a strong overtone does not stand
// for the fundamental. 0 when nothing sounds there.
double BodyLog2Hz(const TSpectralFrames& frames, int first, int last);
