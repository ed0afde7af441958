#pragma once

#include <vector>

// The analysers' common rate: spectra, onsets and pitch up to 11 kHz are all they need.
inline constexpr int AnalysisRate = 22050;

// mono at fromRate converted to toRate with libsoxr (high quality); a copy when the rates match.
std::vector<float> ResampleMono(const std::vector<float>& mono, int fromRate, int toRate = AnalysisRate);
