#pragma once

#include <benchmark/benchmark.h>

class QTemporaryDir;
class TSamplesDatabase;
struct TClusteredHits;

// A copy of the realistic library of this size in the folder, opened, each sample
// analysed as hits says: a drum hit's outline and features, one in a hundred
// sharing its decoded audio with the one before it. The files are not on disk,
// so a duplicate search compares outlines and features but reads and decodes nothing.
void OpenAnalysedLibrary(TSamplesDatabase& db, const QTemporaryDir& folder, int samples,
                         const TClusteredHits& hits);

// The first "find similar" of a session: the library's state.range(0) analysed
// samples' vectors read on the worker that reads them, until the index is made.
void BM_ReadSimilarIndex(benchmark::State& state);
