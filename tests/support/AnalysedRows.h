#pragma once

#include "analysis/queue/StoredAnalysis.h"
#include "db/RowIds.h"

#include <QString>
#include <functional>

class TSamplesDatabase;

// The modification time the sample rows of analysed test files are given, as a
// Julian day: the same in the row and its analysis, so that the analysis is current.
inline constexpr double AnalysedModifiedDay = 2460000.5;

// Analyses the sound file at path and stores the result for the sample as the
// background analysis would have, against the file's size now and
// AnalysedModifiedDay, which the sample row is given too. change alters the record
// before it is written (an older version, another file's size).
void StoreAnalysis(TSamplesDatabase& db, SampleId sample, const QString& path,
                   const std::function<void(TStoredAnalysis&)>& change = {});
