#pragma once

#include "analysis/SpectralFrames.h"

#include <vector>

// How many separate bursts a hit's first 120 ms hold: a clap is several hands a few
// milliseconds apart, a stick on a drum one. From the mono mix at AnalysisRate.
int BurstCount(const std::vector<float>& mono);

// How steady the fine structure of the early spectra first…last − 1 stays from one
// frame to the next that shares no samples with it: near 1 for the partials of a
// cowbell, a side stick's knock or a tom, near 0 for the noise of snare wires, hats and
// claps. The mean correlation of the spectra divided by their local average.
double PartialStability(const TSpectralFrames& frames, int first, int last);
