#pragma once

#include "analysis/AnalysisModel.h"
#include "analysis/DecodedSample.h"
#include "analysis/SampleAnalysis.h"

#include <QString>
#include <vector>

class TAudioDecoders;

// The engine's decoders (libsndfile, then FFmpeg), shared by every analysing thread.
const TAudioDecoders& AnalysisDecoders();

// Decodes the file once and analyses it. Never throws: a file that cannot be
// read or decoded comes back with Error set. Safe to call from several threads.
TSampleAnalysis AnalyseSample(const QString& path, const TAnalysisModel& model = TAnalysisModel::Builtin());
TSampleAnalysis AnalyseSample(const QString& path, const TAudioDecoders& decoders,
                              const TAnalysisModel& model);

// The analysis of audio already decoded; raises Exception only for audio the
// analysers cannot take.
TSampleAnalysis AnalyseDecoded(const TDecodedSample& sample, const TAnalysisModel& model);

// The raw category descriptors of a decoded sound, as the model learns them.
std::vector<float> RawCategoryFeatures(const TDecodedSample& sample);
