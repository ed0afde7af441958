#pragma once

#include <cstddef>
#include <vector>

class TSamplesDatabase;

// What the library keeps after a completed first duplicate search.
struct TRememberedCounts {
    size_t Hashes = 0;     // files sharing their size with another, read and hashed
    size_t Searched = 0;   // files compared with all their candidates
    size_t NearPairs = 0;  // candidate pairs found to be one recording
    size_t OtherPairs = 0; // candidate pairs compared and found to differ
};

// Writes into the library what a first duplicate search over its analysed samples
// would have left, had their files been on disk: every file of a shared size
// hashed (no two of them the same bytes), every file searched that the search
// compares (the first of each set of the same audio), the copies of one
// recording (recordingOf[i], by the samples' identifier order) confirmed, and as
// differing the candidate pairs (close outlines and features, as the search
// picks them) among each file's next window files in that order. The first
// search compares more of those than the window finds, so the state is on the
// light side in its differing pairs alone.
TRememberedCounts RememberFirstSearch(TSamplesDatabase& db, const std::vector<size_t>& recordingOf,
                                      size_t window);
