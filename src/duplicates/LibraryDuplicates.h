#pragma once

#include "db/AnalysedSamples.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/SimilarIndex.h"

#include <functional>
#include <vector>

// An analysed library sample as the duplicate search sees it.
TDuplicateFile DuplicateFileOf(const TAnalysedSample& sample);

class TSqliteConnection;

// Which files a search compares with which (TNearCandidateRule), as the library
// records it beside each file compared with all its candidates: a change there
// makes those records void. Redoing them costs little: the verdicts of the pairs
// compared before are still remembered.
inline constexpr int NearCandidateRuleVersion = 3;

// The duplicate groups among a library's analysed samples (files index samples):
// files are hashed only where they share their size, and decoded only for a
// near-duplicate candidate. With remember (the library's connection), content
// hashes and comparisons of unchanged files are taken from earlier searches and
// what this one learns is kept for the next. cancelled is asked between comparisons.
std::vector<TDuplicateGroup> FindLibraryDuplicates(
    const std::vector<TAnalysedSample>& samples, TSqliteConnection* remember = nullptr,
    const std::function<bool()>& cancelled = [] { return false; });

// The feature vectors of a library's analysed samples for "find similar": keyed by
// sample identifier, with the analysis's category and the sample's folder.
// Samples whose vector is of another length (another analysis) are left out.
TSimilarIndex SimilarIndexOf(const std::vector<TAnalysedSample>& samples);
