#pragma once

#include "analysis/SampleAnalysis.h"

#include <QByteArray>
#include <vector>

// The forms in which results are stored: a whole analysis as one versioned
// record (little-endian), and the feature vector alone as little-endian 32-bit
// floats for similarity searches. The thumbnail is stored as it is.
QByteArray AnalysisToBytes(const TSampleAnalysis& analysis);
// Raises Exception when bytes is not a record AnalysisToBytes wrote.
TSampleAnalysis AnalysisFromBytes(const QByteArray& bytes);

QByteArray FeaturesToBytes(const std::vector<float>& features);
// Raises Exception when the length is not a whole number of floats.
std::vector<float> FeaturesFromBytes(const QByteArray& bytes);
