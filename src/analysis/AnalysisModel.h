#pragma once

#include "analysis/SampleAnalysis.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A category and how sure the model is of it.
struct TCategoryGuess {
    TSoundCategory Category = TSoundCategory::Other;
    double Confidence = 0;
};

// One labelled sound the model learnt from: its raw features, its category, and
// its kit (sounds of one kit are near-copies of each other, so a test of the
// model leaves a whole kit out).
struct TLabelledSound {
    TSoundCategory Category = TSoundCategory::Other;
    QString Kit;
    std::vector<float> Features;
};

// What the analysis learnt from labelled data: the drum-category model, a
// distance-weighted k-nearest-neighbour vote over standardised features. The
// data is a text table (see Write) kept in the repository and compiled in;
// scripts/train-category-model.sh makes it anew from the labelled kits.
class TAnalysisModel {
public:
    // The model compiled into the program.
    static const TAnalysisModel& Builtin();
    // Reads a model table; raises Exception when it is not one.
    static TAnalysisModel Parse(const QByteArray& table);
    static TAnalysisModel FromSounds(std::vector<TLabelledSound> sounds);
    QByteArray Write() const;

    const std::vector<TLabelledSound>& Sounds() const { return FSounds; }
    bool IsEmpty() const { return FSounds.empty(); }

    // raw features with each descriptor scaled to the training data's mean 0 and
    // deviation 1, times its CategoryFeatureWeight.
    std::vector<float> Standardised(const std::vector<float>& raw) const;
    // The category of a sound from its standardised features. Sounds of leftOutKit
    // do not vote (for testing on a kit the model has not learnt). Below
    // LeastConfidence the answer is Other.
    TCategoryGuess Classify(const std::vector<float>& standardised, const QString& leftOutKit = {}) const;

    static constexpr int Neighbours = 5;
    static constexpr double LeastConfidence = 0.5;

private:
    void Standardise();

    std::vector<TLabelledSound> FSounds;
    std::vector<float> FMean, FScale;
    std::vector<std::vector<float>> FStandardised; // FSounds' features, standardised
};
