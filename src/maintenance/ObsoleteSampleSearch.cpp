#include "maintenance/ObsoleteSampleSearch.h"

#include "db/SampleDB.h"
#include "maintenance/ScanFolderChecks.h"

#include <algorithm>
#include <cmath>

namespace {

// The clock is read once per batch of rows: a row costs far less than a clock read.
constexpr int RowsBetweenClockReads = 64;

} // namespace

QString ObsoleteReasonText(TObsoleteReason reason) {
    return reason == TObsoleteReason::OutsideLibrary ? QStringLiteral("Outside library")
                                                     : QStringLiteral("Missing file");
}

TObsoleteSampleSearch::TObsoleteSampleSearch(TSamplesDatabase& db, QStringList scanDirectories)
    : FScanDirectories(std::move(scanDirectories)), FTotal(db.SampleCount()), FCursor(db) {}

bool TObsoleteSampleSearch::Continue(std::chrono::milliseconds budget) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point end = TClock::now() + budget;
    TRecordedFile file;
    while (!FComplete) {
        for (int row = 0; row < RowsBetweenClockReads; ++row) {
            if (!FCursor.Next(file)) {
                FComplete = true;
                break;
            }
            Examine(file);
        }
        if (TClock::now() >= end)
            break;
    }
    return FComplete;
}

int TObsoleteSampleSearch::Percent() const {
    if (FTotal <= 0)
        return FComplete ? 100 : 0;
    return std::min(100, int(std::lround(100.0 * FDone / FTotal)));
}

QList<qint64> TObsoleteSampleSearch::FoundIDs() const {
    QList<qint64> ids;
    ids.reserve(FFound.size());
    for (const TObsoleteSample& sample : FFound)
        ids.append(sample.ID);
    return ids;
}

// A sample outside the scan directories is not tested for its file.
void TObsoleteSampleSearch::Examine(const TRecordedFile& file) {
    ++FDone;
    TObsoleteReason reason;
    if (!InsideScanDirectories(file.Path))
        reason = TObsoleteReason::OutsideLibrary;
    else if (!FFolders.FileExists(file.Path, file.FileName()))
        reason = TObsoleteReason::MissingFile;
    else
        return;
    FFound.append({file.ID, file.FileName(), file.Path, reason});
}

bool TObsoleteSampleSearch::InsideScanDirectories(const QString& path) const {
    return std::any_of(FScanDirectories.begin(), FScanDirectories.end(),
                       [&](const QString& directory) { return LiesUnderFolder(path, directory); });
}
