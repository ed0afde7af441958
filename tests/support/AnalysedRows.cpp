/*
 * Gives a sample row a stored analysis of a real test file: the row is stamped, the file analysed,
 * the record optionally altered, then written.
 */
#include "support/AnalysedRows.h"

#include "analysis/SampleAnalyser.h"
#include "db/AnalysisTable.h"
#include "db/SampleDB.h"

#include <QFileInfo>

void StoreAnalysis(TSamplesDatabase& db, SampleId sample, const QString& path,
                   const std::function<void(TStoredAnalysis&)>& change) {
    // Formatted with one decimal, so the row gets 2460000.5, the same day the job records.
    db.Execute(QStringLiteral("UPDATE Sample SET ModifiedDateTime = %1 WHERE ID = %2")
                   .arg(AnalysedModifiedDay, 0, 'f', 1)
                   .arg(sample.Value())
                   .toUtf8());
    const TAnalysisJob job{sample, path, {QFileInfo(path).size(), AnalysedModifiedDay}};
    TStoredAnalysis stored = StoredAnalysisOf(job, AnalyseSample(path));
    if (change)
        change(stored);
    TAnalysisTable::CreateIfMissing(db);
    TAnalysisTable(db).Write({stored});
}
