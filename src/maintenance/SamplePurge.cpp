#include "maintenance/SamplePurge.h"

#include "db/SampleDB.h"
#include "db/Transaction.h"

void PurgeSamples(TSamplesDatabase& db, const QList<qint64>& sampleIDs) {
    TTransaction transaction(db, TTransaction::TOnExit::Commit);
    for (qint64 id : sampleIDs)
        db.CascadeDeleteSample(id);
    db.DeleteRedundantPaths();
    transaction.Commit();
}
