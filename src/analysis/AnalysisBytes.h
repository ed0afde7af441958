#pragma once

#include "analysis/SampleAnalysis.h"

#include <QByteArray>
#include <vector>

// The analysis's version: results of an older one are made again.
// 2: the category features describe the decay, each band's decay, four spans of
// the spectrum, partial stability and bursts (75 values instead of 40).
// 3: the thumbnail's columns carry their band balance.
// 4: the category comes from a discriminant over more descriptors than are stored.
// 5: the category also reads the pitch of a drum's body, and blends the discriminant
// with randomised trees.
constexpr int AnalysisVersion = 5;
// The oldest analysis whose features describe sounds as ours do: the similarity
// and duplicate searches compare its results with ours while the library is
// analysed again.
constexpr int FeaturesVersion = 2;

// The forms in which results are stored: a whole analysis as one versioned
// record (little-endian), and the feature vector alone as little-endian 32-bit
// floats for similarity searches. The thumbnail and its bands are stored as they are.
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
