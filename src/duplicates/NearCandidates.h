#pragma once

#include "duplicates/DuplicateFile.h"

#include <utility>
#include <vector>

// The pairs among files[candidates] worth comparing sample by sample: those whose
// sound outlines lie within radius. Each pair (as indices into files, lower first)
// comes once, in order. The category features would prune more, but they are not
// steady enough across copies: a 24-bit or lossy copy's quieter tail moves its
// decay descriptors further than two velocity layers lie apart.
std::vector<std::pair<size_t, size_t>> NearCandidatePairs(const std::vector<TDuplicateFile>& files,
                                                          const std::vector<size_t>& candidates,
                                                          float radius);
