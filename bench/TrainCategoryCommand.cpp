// crateon-train-category: makes the category model from labelled drum hits.
//
//   crateon-train-category LABELS.tsv MODEL.tsv
//
// LABELS.tsv has lines "file<TAB>category<TAB>kit" (scripts/category-labels.py
// writes them). The same audio listed twice (a kit file and its copy in the
// development set) is learnt once. scripts/train-category-model.sh runs the whole.

#include "analysis/AnalysisModel.h"
#include "analysis/Fingerprint.h"
#include "analysis/SampleAnalyser.h"
#include "core/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <cstdio>

namespace {

// Reads the labels file line by line and returns one labelled sound for each distinct audio
// fingerprint. Only a labels file that cannot be opened throws; a line without exactly three
// tab-separated fields is skipped silently, and a file that fails to decode is reported on stderr
// and skipped, so one bad file does not stop the run.
std::vector<TLabelledSound> LearnSounds(const QString& labelsPath) {
    QFile labels(labelsPath);
    if (!labels.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("cannot read ") + labelsPath);
    std::vector<TLabelledSound> sounds;
    QSet<QByteArray> seen;
    while (!labels.atEnd()) {
        const QStringList fields = QString::fromUtf8(labels.readLine()).trimmed().split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        // An unknown name gives None. Such a line is still decoded and fingerprinted, so its
        // decoding errors are reported, but the check below drops it without adding its
        // fingerprint to seen.
        const TSoundCategory category = SoundCategoryFromName(fields[1]);
        try {
            const TDecodedSample sample = DecodeSample(AnalysisDecoders(), fields[0]);
            const QByteArray fingerprint = AudioFingerprint(sample);
            // Duplicates are judged by the audio's fingerprint, not its path. The first line for a
            // given sound keeps its category and kit, and later copies are dropped even when they
            // are labelled differently.
            if (category == TSoundCategory::None || seen.contains(fingerprint))
                continue;
            seen.insert(fingerprint);
            sounds.push_back({category, fields[2], RawCategoryFeatures(sample)});
        } catch (const Exception& e) {
            // Only Exception is caught here; any other exception leaves LearnSounds and reaches
            // main.
            std::fprintf(stderr, "crateon-train-category: %s: %s\n", qPrintable(fields[0]),
                         qPrintable(e.Message()));
        }
    }
    return sounds;
}

} // namespace

// Exit codes: 2 for a wrong argument count, 1 for a read, parse or write failure, 0 on success.
// arguments() includes the program name, so a size of 3 means exactly two paths.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: crateon-train-category LABELS.tsv MODEL.tsv\n");
        return 2;
    }
    try {
        // FromSounds standardises the learnt sounds and fits the classifiers before Write
        // serialises them. An empty list still gives a model, and the file then holds only the
        // heading line.
        const TAnalysisModel model = TAnalysisModel::FromSounds(LearnSounds(arguments[1]));
        QFile out(arguments[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(model.Write()) < 0)
            throw Exception(QStringLiteral("cannot write ") + arguments[2]);
        std::printf("%zu sounds learnt\n", model.Sounds().size());
    } catch (const Exception& e) {
        std::fprintf(stderr, "crateon-train-category: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
