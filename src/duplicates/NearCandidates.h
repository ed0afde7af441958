#pragma once

#include "duplicates/DuplicateFile.h"

#include <utility>
#include <vector>

// The pairs among files[candidates] worth comparing sample by sample: those whose
// category features lie within featureRadius, and those whose sound outlines lie
// within outlineRadius. Each pair (as indices into files, lower first) comes once.
std::vector<std::pair<size_t, size_t>> NearCandidatePairs(const std::vector<TDuplicateFile>& files,
                                                          const std::vector<size_t>& candidates,
                                                          float featureRadius, float outlineRadius);
