#pragma once

#include "duplicates/DuplicateFile.h"

#include <cstddef>
#include <vector>

// Analysed one-shots as a large library holds them: drum hits of a few kinds, the
// hits of one kind alike in length and decay (so their sound outlines crowd
// together, as real ones do) and in their feature vectors, two different hits
// about 13 apart there; one file in fifty a copy of the one before it, whose
// outline and features moved a little as an encoder moves them.
struct TClusteredHits {
    std::vector<TDuplicateFile> Files;
    std::vector<size_t> RecordingOf; // a copy shares its original's
};

TClusteredHits ClusteredHits(size_t count);
