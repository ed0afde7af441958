#pragma once

#include "db/AnalysedSamples.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/SimilarIndex.h"

#include <functional>
#include <vector>

// An analysed library sample as the duplicate search sees it.
TDuplicateFile DuplicateFileOf(const TAnalysedSample& sample);

// The duplicate groups among a library's analysed samples (files indexes into
// samples): files are hashed only where they share their size, and decoded only
// for a near-duplicate candidate. cancelled is asked between comparisons.
std::vector<TDuplicateGroup> FindLibraryDuplicates(
    const std::vector<TAnalysedSample>& samples,
    const std::function<bool()>& cancelled = [] { return false; });

// The feature vectors of a library's analysed samples for "find similar": keyed by
// sample identifier, with the analysis's category and the sample's folder.
// Samples whose vector is of another length (another analysis) are left out.
TSimilarIndex SimilarIndexOf(const std::vector<TAnalysedSample>& samples);
