#pragma once

#include "analysis/queue/BackgroundAnalysis.h"

#include <QString>

// The status bar's line for the background analysis: "Analysing samples: 1,200
// of 5,000 (40 a second, about 2 min left)"; empty once it has ended well.
QString AnalysisProgressText(const TAnalysisProgress& progress);
