#pragma once

#include "analysis/PowerSpectrum.h"
#include "duplicates/DuplicateFile.h"

#include <functional>
#include <memory>
#include <vector>

// The mean power spectrum of files[index] at its own rate; nothing when it cannot be decoded.
using TSpectrumOf = std::function<std::shared_ptr<const TPowerSpectrum>(size_t index)>;

// The highest rate of the group (rates, ascending) whose band the file's content
// needs: its own rate when a noticeable share of its energy lies above the next
// lower rate's Nyquist frequency, else that lower rate, and so on down. A copy
// resampled up carries only its resampler's leak up there, and counts at its
// original's rate. Without a spectrum nothing says the higher rate carries
// anything: the lowest rate.
int CarriedRate(const TDuplicateFile& file, const TPowerSpectrum* spectrum, const std::vector<int>& rates);

// The index (into files) of the member best kept: a lossless file over a lossy
// one, then the higher rate as far as the file's content needs it (a higher rate
// wins only where it carries something the other lacks), then the greater bit
// depth, then the one that carries a rating, comment, tag or group, then the
// older; the path decides the rest, so the answer never depends on the order the
// files came in. Spectra are asked for only in groups of several rates, of the
// members above the lowest.
size_t SuggestKeep(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members,
                   const TSpectrumOf& spectrumOf);
