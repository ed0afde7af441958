#pragma once

#include "duplicates/DuplicateFile.h"

#include <functional>
#include <vector>

// Hands visit the pairs among files[candidates] worth comparing sample by sample:
// those whose sound outlines lie within radius, each once (as indices into files),
// grouped by their first. Pairs of two searched files (an earlier search visited
// them) are left out, so a search repeated over an unchanged library visits none.
// visit returns false to stop. The category
// features would prune more, but they are not steady enough across copies: a
// 24-bit or lossy copy's quieter tail moves its decay descriptors further than two
// velocity layers of one drum lie apart.
void ForEachNearCandidate(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                          float radius, const std::function<bool(size_t)>& searched,
                          const std::function<bool(size_t, size_t)>& visit);
