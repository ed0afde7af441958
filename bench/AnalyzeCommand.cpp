// crateon-analyze: the content analysis of audio files, one TSV line each.
//
//   crateon-analyze FILE|DIR...
//
// Folders are searched recursively for audio files. A file that cannot be read
// gets a message on stderr and the exit status 1; the others are still analysed.

#include "AudioFileArguments.h"
#include "analysis/SampleAnalyser.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace {

// Fixed decimals, with infinities as "inf" or "-inf"; e.g. 120 with 2 decimals gives "120.00".
QString Number(double value, int decimals) {
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return QString::number(value, 'f', decimals);
}

// The columns follow the header printed in main. Bpm and beats stay empty unless the sample is a
// loop, and confidence stays empty without a category, so each row keeps eleven tab-separated
// fields.
QString Line(const QString& path, const TSampleAnalysis& a) {
    const bool loop = a.Kind == TSampleKind::Loop;
    const bool categorised = a.Category != TSoundCategory::None;
    const QStringList fields = {path,
                                SampleKindName(a.Kind),
                                loop ? Number(a.Bpm, 2) : QString(),
                                loop ? QString::number(a.Beats) : QString(),
                                MusicalKeyName(a.Key),
                                PitchClassName(a.PitchClass),
                                SoundCategoryName(a.Category),
                                categorised ? Number(a.CategoryConfidence, 2) : QString(),
                                Number(a.Lufs, 2),
                                Number(a.TruePeakDb, 2),
                                QString::fromLatin1(a.Fingerprint.toHex())};
    return fields.join(QLatin1Char('\t'));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: crateon-analyze FILE|DIR...\n");
        // Status 2 marks a usage error, apart from 1 for unreadable files.
        return 2;
    }
    std::printf(
        "path\tkind\tbpm\tbeats\tkey\tpitch_class\tcategory\tconfidence\tlufs\ttrue_peak\tfingerprint\n");
    int status = 0;
    for (const QString& argument : arguments) {
        // A folder expands to its sorted audio files; any other argument is taken as one file as
        // it stands.
        for (const QString& file : AudioFilesOf(argument)) {
            const TSampleAnalysis analysis = AnalyseSample(file);
            if (!analysis.IsValid()) {
                std::fprintf(stderr, "crateon-analyze: %s: %s\n", qPrintable(file),
                             qPrintable(analysis.Error));
                status = 1;
                // The failure is remembered in the exit status, but the remaining files are still
                // analysed.
                continue;
            }
            std::printf("%s\n", qPrintable(Line(file, analysis)));
            // Flushing after each line lets rows appear as each file finishes.
            std::fflush(stdout);
        }
    }
    return status;
}
