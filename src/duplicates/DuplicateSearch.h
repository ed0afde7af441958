#pragma once

#include "db/AnalysedSamples.h"
#include "duplicates/DuplicateRows.h"

#include <QString>
#include <atomic>
#include <vector>

// What a duplicate search of a library asks for.
struct TDuplicateSearchRequest {
    QString LibraryPath;
    // Keep what the search learns of unchanged files for the next one; only for a
    // library this program may write.
    bool Remember = false;
    // Only the samples in this folder and its sub-folders; empty for the whole library.
    QString Folder;
};

struct TDuplicateSearchOutcome {
    size_t Searched = 0;   // how many samples were searched
    size_t Unanalysed = 0; // of them, how many without a current analysis: compared by their bytes alone
    // Each group's files as the window lists them, the suggested keeper first.
    std::vector<std::vector<TDuplicateRow>> Groups;
    bool Cancelled = false;
    QString Error; // empty when the search ran
};

// The duplicate groups among the library's samples (those not analysed yet by
// their bytes alone), through a connection of its own so that it can run on a
// worker thread while the window goes on; the groups' rows are read there too,
// so the window only shows them.
// cancel is read between comparisons; a cancelled search returns the groups
// found so far. Never throws: a failure comes back as its text.
TDuplicateSearchOutcome SearchLibraryDuplicates(const TDuplicateSearchRequest& request,
                                                const std::atomic<bool>& cancel);

// The samples at or below the folder.
std::vector<TAnalysedSample> SamplesUnder(std::vector<TAnalysedSample> samples, const QString& folder);
