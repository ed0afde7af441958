#pragma once

#include "duplicates/DuplicateFile.h"

#include <utility>
#include <vector>

// The pairs among files[candidates] worth comparing sample by sample: those whose
// sound outlines lie within outlineRadius and, where both have category features
// (one-shots), whose features lie within featureRadius too. Each pair (as indices
// into files, lower first) comes once, in order.
std::vector<std::pair<size_t, size_t>> NearCandidatePairs(const std::vector<TDuplicateFile>& files,
                                                          const std::vector<size_t>& candidates,
                                                          float featureRadius, float outlineRadius);
