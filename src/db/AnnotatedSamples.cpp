/*
 * Collects the IDs of samples with a nonzero rating, a nonempty comment, a tag or a group
 * membership; UNION merges the three sources and drops repeated IDs.
 */
#include "db/AnnotatedSamples.h"

#include "db/SampleDB.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

QSet<qint64> AnnotatedSampleIDs(TSamplesDatabase& db) {
    TLibraryStatement statement = db.PrepareEx(
        QStringLiteral("SELECT ID FROM Sample WHERE Rating <> 0 OR Comment <> '' "
                       "UNION SELECT SampleID FROM SampleTag UNION SELECT SampleID FROM SampleGroupSample"));
    QSet<qint64> ids;
    while (statement.Step() == SQLITE_ROW)
        ids.insert(statement.Column_Int64(0));
    return ids;
}
