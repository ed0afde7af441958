#pragma once

#include "analysis/CategoryDiscriminant.h"
#include "analysis/CategoryTrees.h"
#include "analysis/SampleAnalysis.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One labelled sound the model learnt from: its raw features, its category, and
// its kit (sounds of one kit are near-copies of each other, so a test of the
// model leaves a whole kit out).
struct TLabelledSound {
    TSoundCategory Category = TSoundCategory::Other;
    QString Kit;
    std::vector<float> Features;
};

// What the analysis learnt from labelled data: the standardisation of the
// descriptors (which "find similar" compares too) and the drum-category model: a
// sound within KnownSoundDistance of a labelled one is a form of that recording (another
// encoding, level or rate) and takes its category; any other, the blend of a
// discriminant's (TCategoryDiscriminant) and randomised trees' (TCategoryTrees) shares,
// both fitted to the labelled sounds when the model is made. The data is the sounds'
// table (see Write), kept in the repository and compiled in;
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
    // The category of a sound from its standardised features (Other when unsure).
    TCategoryGuess Classify(const std::vector<float>& standardised) const;

    // Well inside the distance between forms of one recording and beyond that to most
    // sounds of other kits, whose nearest lies nearer only one time in twenty (and is
    // then of the right category as often as the discriminant's guess was: kit-grouped
    // cross-validation scores the same with it up to 3).
    static constexpr float KnownSoundDistance = 2;
    // A drum machine's sine tom looks like a kick in every descriptor but its pitch: the
    // kick's share of a sound whose body sounds above this is the tom's. Kick drums are
    // tuned below it (the training kits' to 82 Hz but for one whose overtones drown its
    // fundamental), most toms above.
    static constexpr double HighestKickBodyHz = 100;
    // The trees' part in the blend of shares: neither alone generalises to unseen kits as
    // well as the two together (chosen by kit-grouped cross-validation).
    static constexpr double TreesWeight = 0.7;
    // Below this share the answer is Other: three times a category's fair share.
    static constexpr double LeastConfidence = 0.3;

private:
    void Standardise();
    // The raw value of descriptor index of a standardised vector.
    float Raw(const std::vector<float>& standardised, int index) const;
    TCategoryGuess Blended(const std::vector<float>& standardised) const;

    std::vector<TLabelledSound> FSounds;
    std::vector<float> FMean, FScale;
    std::vector<std::vector<float>> FStandardised; // FSounds' features, standardised
    TCategoryDiscriminant FDiscriminant;
    TCategoryTrees FTrees;
};
