#pragma once

#include "duplicates/DuplicateFile.h"

#include <vector>

// Whether a is the better one to keep of two copies: a lossless file over a lossy
// one, then the higher rate, then the greater bit depth, then the one that carries
// a rating, comment, tag or group, then the older; the path decides the rest, so
// the answer never depends on the order the files came in.
bool BetterToKeep(const TDuplicateFile& a, const TDuplicateFile& b);

// The index (into files) of the member best kept.
size_t SuggestKeep(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members);
