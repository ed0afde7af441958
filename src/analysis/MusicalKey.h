#pragma once

#include "analysis/SampleAnalysis.h"

#include <array>
#include <vector>

struct TKeyEstimate {
    TMusicalKey Key;
    double Correlation = 0;          // of the chroma with the best key's profile, -1…1
    double Confidence = 0;           // how far the best key stands above the second, 0…1
    double Peakiness = 0;            // the strongest pitch class over the mean: flat for noise and drums
    std::array<double, 12> Chroma{}; // the summed chroma, 0 = C
};

// The key of mono (at AnalysisRate): qm-dsp's constant-Q chromagram summed over
// the file, correlated with the 24 rotated Krumhansl–Kessler key profiles.
TKeyEstimate EstimateKey(const std::vector<float>& mono);

// The key whose profile correlates best with a 12-bin chroma (0 = C).
TKeyEstimate KeyOfChroma(const std::array<double, 12>& chroma);
