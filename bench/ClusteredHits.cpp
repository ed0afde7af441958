#include "ClusteredHits.h"

#include "analysis/CategoryFeatures.h"
#include "analysis/WaveformThumbnail.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

constexpr int Kinds = 8;
constexpr size_t CopyEvery = 50;

// What the hits of one kind share: where their features centre, how long they
// sound and how fast they decay.
struct TKind {
    std::vector<float> Centre;
    double Seconds = 0;
    double DecayPerColumn = 0;
};

std::vector<TKind> MakeKinds(std::mt19937& random) {
    std::normal_distribution<float> offset(0, 0.5f);
    std::uniform_real_distribution<double> seconds(0.15, 1.5), decay(0.05, 0.3);
    std::vector<TKind> kinds(Kinds);
    for (TKind& kind : kinds) {
        kind.Centre.resize(SimilarityFeatureCount);
        for (float& value : kind.Centre)
            value = offset(random);
        kind.Seconds = seconds(random);
        kind.DecayPerColumn = decay(random);
    }
    return kinds;
}

// A hit's level over its file: a fast decay into a slower tail (their mix and
// speeds vary from hit to hit, so outlines differ in shape as well as length).
QByteArray DecayingThumbnail(double decayPerColumn, std::mt19937& random) {
    std::uniform_real_distribution<double> body(0.3, 0.95), tailSlowness(2, 8);
    std::uniform_int_distribution<int> jitter(-2, 2);
    const double fast = body(random), slow = tailSlowness(random);
    QByteArray thumbnail(2 * ThumbnailColumns, 0);
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const double level = fast * std::exp(-column * decayPerColumn) +
                             (1 - fast) * std::exp(-column * decayPerColumn / slow);
        const int peak = std::clamp(int(127 * level) + jitter(random), 0, 127);
        thumbnail[2 * column] = char(-peak);
        thumbnail[2 * column + 1] = char(peak);
    }
    return thumbnail;
}

TDuplicateFile Hit(const TKind& kind, std::mt19937& random) {
    std::normal_distribution<double> spread(0, 0.35);
    std::normal_distribution<float> value(0, 1);
    TDuplicateFile file;
    file.SampleRate = 44100;
    file.Seconds = kind.Seconds * std::exp(spread(random));
    file.Thumbnail = DecayingThumbnail(kind.DecayPerColumn * std::exp(spread(random)), random);
    file.Features.resize(SimilarityFeatureCount);
    for (size_t d = 0; d < file.Features.size(); ++d)
        file.Features[d] = (kind.Centre[d] + value(random)) * CategoryFeatureWeight(int(d));
    return file;
}

// A re-encoded copy: its outline and features moved by the encoder, not its recording.
TDuplicateFile CopyOf(const TDuplicateFile& original, std::mt19937& random) {
    std::normal_distribution<float> drift(0, 0.15f);
    std::uniform_int_distribution<int> jitter(-1, 1);
    TDuplicateFile copy = original;
    copy.Lossy = true;
    for (float& value : copy.Features)
        value += drift(random);
    for (char& level : copy.Thumbnail) // the faint columns stay: they mark where the sound ends
        if (std::abs(int(level)) > 24)
            level = char(std::clamp(int(level) + jitter(random), -127, 127));
    return copy;
}

} // namespace

TClusteredHits ClusteredHits(size_t count) {
    std::mt19937 random(17);
    const std::vector<TKind> kinds = MakeKinds(random);
    std::uniform_int_distribution<int> kindOf(0, Kinds - 1);
    TClusteredHits hits;
    hits.Files.reserve(count);
    hits.RecordingOf.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const bool copy = i % CopyEvery == 1;
        TDuplicateFile file =
            copy ? CopyOf(hits.Files[i - 1], random) : Hit(kinds[size_t(kindOf(random))], random);
        file.Path = QStringLiteral("/samples/%1/%2.wav").arg(i / 100).arg(i);
        file.Size = qint64(1000 + i); // no two files share their bytes
        file.AudioHash = QByteArray::number(qulonglong(i));
        hits.Files.push_back(std::move(file));
        hits.RecordingOf.push_back(copy ? hits.RecordingOf[i - 1] : i);
    }
    return hits;
}
