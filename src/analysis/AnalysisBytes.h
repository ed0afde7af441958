#pragma once

#include "analysis/SampleAnalysis.h"

#include <QByteArray>
#include <vector>

// The forms in which results are stored: a whole analysis as one versioned
// record (little-endian), and the feature vector alone as little-endian 32-bit
// floats for similarity searches. The thumbnail is stored as it is.
QByteArray AnalysisToBytes(const TSampleAnalysis& analysis);
// Raises Exception when bytes is not a record AnalysisToBytes wrote, including
// one written by an earlier version (see IsOutdatedAnalysis).
TSampleAnalysis AnalysisFromBytes(const QByteArray& bytes);
// Whether bytes is a record of an earlier layout (its features describe sounds in
// another way): the sample needs analysing again rather than counting as damaged.
bool IsOutdatedAnalysis(const QByteArray& bytes);

QByteArray FeaturesToBytes(const std::vector<float>& features);
// Raises Exception when the length is not a whole number of floats.
std::vector<float> FeaturesFromBytes(const QByteArray& bytes);
