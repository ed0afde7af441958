/*
 * Builds the questions asked before found samples are removed, and filters out a doubted group
 * when the user keeps it. One doubt is raised for each scan directory whose every sample is
 * missing, and at most one for all the samples outside the scan directories.
 */
#include "maintenance/PurgeDoubts.h"

#include "core/CRUtils.h"
#include "core/FormatText.h"
#include "maintenance/ScanFolderChecks.h"

#include <QDir>
#include <algorithm>

namespace {

QString MissingQuestion(const TScanDirectoryTally& tally) {
    const QString folder = QDir::cleanPath(tally.Directory);
    // One sample gets its own wording; any other count is shown as grouped text.
    const QString missing = tally.Samples == 1
                                ? FormatText(QStringLiteral("The only sample under %s is missing."), {folder})
                                : FormatText(QStringLiteral("All %s samples under %s are missing."),
                                             {IntegerToGroupedText(tally.Samples), folder});
    return missing + QStringLiteral(
                         " Is the drive connected?\r\n\r\nAnswer Yes only if it is and the files were "
                         "deleted: they are then listed for removal. Answer No to keep them in the library.");
}

QString OutsideQuestion(qsizetype outside, int total) {
    return FormatText(QStringLiteral("%s of the %s samples in the library lie outside the folders to scan "
                                     "(Tools...Options). Do you no longer want them in the library?"
                                     "\r\n\r\nAnswer Yes to list them for removal, No to keep them."),
                      {IntegerToGroupedText(outside), IntegerToGroupedText(total)});
}

} // namespace

QList<TPurgeDoubt> PurgeDoubts(const TObsoleteSampleSearch& search) {
    QList<TPurgeDoubt> doubts;
    for (const TScanDirectoryTally& tally : search.Tallies())
        if (tally.Samples > 0 && tally.Missing == tally.Samples)
            doubts.append({MissingQuestion(tally), TObsoleteReason::MissingFile, tally.Directory});
    const qsizetype outside =
        std::count_if(search.Found().begin(), search.Found().end(), [](const TObsoleteSample& sample) {
            return sample.Reason == TObsoleteReason::OutsideLibrary;
        });
    // Strictly more than half, compared doubled so nothing is divided: of 10 samples, 6 outside
    // raises the question and 5 do not. With no samples, outside is 0 and nothing is asked.
    if (outside * 2 > search.Total())
        doubts.append({OutsideQuestion(outside, search.Total()), TObsoleteReason::OutsideLibrary, {}});
    return doubts;
}

QList<TObsoleteSample> WithoutDoubted(QList<TObsoleteSample> found, const TPurgeDoubt& doubt) {
    found.removeIf([&](const TObsoleteSample& sample) {
        // An empty Directory matches every sample of the reason; a missing-file doubt drops only
        // the missing samples under its own directory and leaves the other found samples
        // untouched.
        return sample.Reason == doubt.Reason &&
               (doubt.Directory.isEmpty() || LiesUnderFolder(sample.Path, doubt.Directory));
    });
    return found;
}
