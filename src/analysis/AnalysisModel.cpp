/*
 * Keeps the labelled training sounds for drum categories and the statistics fitted to them. Parse
 * reads a tab-separated table (Builtin loads the compiled-in one once), and FromSounds stores the
 * rows and calls Standardise. Standardise computes each feature's mean and inverse deviation,
 * keeps a standardised copy of every sound, and fits a discriminant and randomised trees on those
 * copies. Classify expects a vector already passed through Standardised. It answers with a stored
 * sound's category when one lies within KnownSoundDistance, and otherwise blends the two
 * classifiers' shares. Write emits a table that Parse reads back.
 */
#include "analysis/AnalysisModel.h"

#include "analysis/CategoryFeatures.h"
#include "core/Exception.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cmath>

// The compiled-in model lives in a Qt resource of this static library.
static void InitialiseModelResource() {
    Q_INIT_RESOURCE(analysis_model);
}

namespace {

const QString BuiltinPath = QStringLiteral(":/analysis/category-model.tsv");
// Write puts this heading first, and Parse skips lines starting with '#', so written tables parse
// again.
const QByteArray Heading = "# category\tkit\tfeatures...";

// A row holds a category name, a kit and exactly CategoryFeatureCount numbers. A wrong field
// count, a category parsing to None, or an unparsable or non-finite value throws with the 1-based
// line number, which counts blank and comment lines too.
TLabelledSound ParseRow(const QByteArray& line, int lineNumber) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 2 + CategoryFeatureCount)
        throw Exception(QStringLiteral("category model line %1: %2 fields, expected %3")
                            .arg(lineNumber)
                            .arg(fields.size())
                            .arg(2 + CategoryFeatureCount));
    TLabelledSound sound;
    sound.Category = SoundCategoryFromName(QString::fromUtf8(fields[0]));
    if (sound.Category == TSoundCategory::None)
        throw Exception(QStringLiteral("category model line %1: unknown category").arg(lineNumber));
    sound.Kit = QString::fromUtf8(fields[1]);
    for (int i = 2; i < fields.size(); ++i) {
        bool ok = false;
        const float value = fields[i].toFloat(&ok);
        if (!ok || !std::isfinite(value))
            throw Exception(QStringLiteral("category model line %1: not a number").arg(lineNumber));
        sound.Features.push_back(value);
    }
    return sound;
}

// Sums only over the shorter vector's length, so extra trailing entries in either vector are
// ignored.
float SquaredDistance(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

} // namespace

// The table is parsed on the first call only. If the initialiser throws, the static stays
// uninitialised and the next call tries again.
const TAnalysisModel& TAnalysisModel::Builtin() {
    static const TAnalysisModel model = [] {
        InitialiseModelResource();
        QFile file(BuiltinPath);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("the built-in category model is missing"));
        return Parse(file.readAll());
    }();
    return model;
}

TAnalysisModel TAnalysisModel::Parse(const QByteArray& table) {
    std::vector<TLabelledSound> sounds;
    int lineNumber = 0;
    // A trailing newline leaves an empty last piece, which the check below skips along with the
    // comment lines.
    for (const QByteArray& line : table.split('\n')) {
        ++lineNumber;
        if (!line.isEmpty() && !line.startsWith('#'))
            sounds.push_back(ParseRow(line, lineNumber));
    }
    return FromSounds(std::move(sounds));
}

TAnalysisModel TAnalysisModel::FromSounds(std::vector<TLabelledSound> sounds) {
    TAnalysisModel model;
    model.FSounds = std::move(sounds);
    model.Standardise();
    return model;
}

QByteArray TAnalysisModel::Write() const {
    // Values are written with 5 significant digits, so 0.123456 comes back as 0.12346. A model
    // refitted after a Write and Parse round trip can therefore differ slightly.
    QByteArray table = Heading + '\n';
    for (const TLabelledSound& sound : FSounds) {
        table += SoundCategoryName(sound.Category).toUtf8() + '\t' + sound.Kit.toUtf8();
        for (const float value : sound.Features)
            table += '\t' + QByteArray::number(value, 'g', 5);
        table += '\n';
    }
    return table;
}

// Each sound must have at least CategoryFeatureCount features, because every index up to that
// count is read from each one. On an empty list, the means are 0 and the scales 1, while the
// standardised rows and both classifiers are left as they were.
void TAnalysisModel::Standardise() {
    FMean.assign(CategoryFeatureCount, 0.0f);
    FScale.assign(CategoryFeatureCount, 1.0f);
    if (FSounds.empty())
        return;
    const double count = double(FSounds.size());
    for (size_t i = 0; i < FMean.size(); ++i) {
        double sum = 0, squares = 0;
        for (const TLabelledSound& sound : FSounds) {
            sum += sound.Features[i];
            squares += double(sound.Features[i]) * sound.Features[i];
        }
        const double mean = sum / count;
        // Computes the population deviation in double precision. For example, the values 1 and 3
        // give a mean of 2, a deviation of 1 and a scale of 1. The max with 0 keeps rounding from
        // producing a negative variance.
        const double deviation = std::sqrt(std::max(0.0, squares / count - mean * mean));
        FMean[i] = float(mean);
        // A constant feature (deviation at most 1e-9) keeps a scale of 1, so its standardised
        // value is 0 for every training sound.
        FScale[i] = deviation > 1e-9 ? float(1 / deviation) : 1.0f;
    }
    // FStandardised is rebuilt parallel to FSounds, index for index, and Classify relies on that
    // pairing.
    FStandardised.clear();
    std::vector<TSoundCategory> categories;
    for (const TLabelledSound& sound : FSounds) {
        FStandardised.push_back(Standardised(sound.Features));
        categories.push_back(sound.Category);
    }
    FDiscriminant = TCategoryDiscriminant::Fit(FStandardised, categories);
    FTrees = TCategoryTrees::Fit(FStandardised, categories);
}

// The output has raw's length, and entries beyond the fitted feature count stay 0. The per-feature
// weight also scales each feature's share of the distances that Classify measures.
std::vector<float> TAnalysisModel::Standardised(const std::vector<float>& raw) const {
    std::vector<float> out(raw.size());
    for (size_t i = 0; i < raw.size() && i < FMean.size(); ++i)
        out[i] = (raw[i] - FMean[i]) * FScale[i] * CategoryFeatureWeight(int(i));
    return out;
}

// Starts from the squared threshold. Only a strictly closer stored sound replaces the current one,
// so among equal distances the first wins, and a match is returned with confidence 1.
TCategoryGuess TAnalysisModel::Classify(const std::vector<float>& standardised) const {
    float nearest = KnownSoundDistance * KnownSoundDistance;
    const TLabelledSound* known = nullptr;
    for (size_t i = 0; i < FSounds.size(); ++i) {
        const float distance = SquaredDistance(standardised, FStandardised[i]);
        if (distance < nearest) {
            nearest = distance;
            known = &FSounds[i];
        }
    }
    return known ? TCategoryGuess{known->Category, 1} : Blended(standardised);
}

// Undoes Standardised for one feature: the standardised value divided by scale times weight, plus
// the mean.
float TAnalysisModel::Raw(const std::vector<float>& standardised, int index) const {
    const size_t i = size_t(index);
    return standardised[i] / (FScale[i] * CategoryFeatureWeight(index)) + FMean[i];
}

TCategoryGuess TAnalysisModel::Blended(const std::vector<float>& standardised) const {
    TCategoryShares shares =
        Blend(FTrees.Shares(standardised), FDiscriminant.Shares(standardised), TreesWeight);
    const auto kick = shares.find(TSoundCategory::Kick);
    // The raw body-pitch feature is read as log2 of a frequency, so a raw value of 7 means 128 Hz.
    // Above HighestKickBodyHz, the kick's whole share is added to Tom and the kick entry is
    // removed.
    if (kick != shares.end() && std::exp2(Raw(standardised, BodyPitchFeature)) > HighestKickBodyHz) {
        shares[TSoundCategory::Tom] += kick->second;
        shares.erase(kick);
    }
    return MostLikely(shares, LeastConfidence);
}
