/*
 * Deletes each listed sample by cascade inside one transaction, then drops the folders no sample
 * uses any more, and commits.
 */
#include "maintenance/SamplePurge.h"

#include "db/SampleDB.h"
#include "db/Transaction.h"

void PurgeSamples(TSamplesDatabase& db, const QList<qint64>& sampleIDs) {
    TTransaction transaction(db, TTransaction::TOnExit::Commit);
    for (qint64 id : sampleIDs)
        db.Samples().CascadeDelete(SampleId(id));
    db.Folders().DeleteUnused();
    transaction.Commit();
}
