#pragma once

#include "analysis/SampleAnalysis.h"
#include "db/AnalysisTable.h"

// The library's record of one analysis of a job's file.
TStoredAnalysis StoredAnalysisOf(const TAnalysisJob& job, const TSampleAnalysis& analysis);
