/*
 * Gathers ratings, tags and group names for a batch of samples with three queries that share one
 * JSON array of identifiers, bound as :IDs. The ratings query creates one annotation for each
 * sample found in Sample. The two name queries then append only to annotations that already exist,
 * so the names of a sample missing from Sample are dropped.
 */
#include "db/SampleAnnotations.h"

#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// The identifiers as one JSON array, which SQLite's json_each reads as a table.
QString IdList(const std::vector<SampleId>& samples) {
    QString list = QStringLiteral("[");
    for (const SampleId sample : samples) {
        // A comma goes before every identifier but the first: samples 3 and 7 give "[3,7]".
        if (list.size() > 1)
            list += QLatin1Char(',');
        list += QString::number(sample.Value());
    }
    return list + QLatin1Char(']');
}

using TAnnotations = std::unordered_map<qint64, TSampleAnnotation>;

TLibraryStatement Prepared(TSqliteConnection& db, const QString& sql, const QString& ids) {
    TLibraryStatement s = db.PrepareEx(sql);
    s.BindByName(QStringLiteral("IDs"), ids);
    return s;
}

// Appends the name in each row of sql (sample, name) to the list of its sample's annotation.
void AppendNames(TSqliteConnection& db, const QString& sql, const QString& ids, TAnnotations& annotations,
                 QStringList TSampleAnnotation::*names) {
    TLibraryStatement s = Prepared(db, sql, ids);
    while (s.Step() == SQLITE_ROW) {
        const auto annotation = annotations.find(s.Column_Int64(0));
        if (annotation != annotations.end())
            (annotation->second.*names).append(s.Column_Str16(1));
    }
}

} // namespace

TAnnotations SampleAnnotations(TSqliteConnection& db, const std::vector<SampleId>& samples) {
    TAnnotations annotations;
    // No query runs for an empty list.
    if (samples.empty())
        return annotations;
    const QString ids = IdList(samples);
    TLibraryStatement ratings = Prepared(
        db, QStringLiteral("SELECT ID, Rating FROM Sample WHERE ID IN (SELECT value FROM json_each(:IDs))"),
        ids);
    while (ratings.Step() == SQLITE_ROW)
        annotations[ratings.Column_Int64(0)].Rating = ratings.Column_Int(1);
    AppendNames(db,
                QStringLiteral("SELECT st.SampleID, t.Name FROM SampleTag st JOIN Tag t ON t.ID = st.TagID\n"
                               "WHERE st.SampleID IN (SELECT value FROM json_each(:IDs))\n"
                               "ORDER BY st.SampleID, st.TagID"),
                ids, annotations, &TSampleAnnotation::Tags);
    AppendNames(db,
                QStringLiteral("SELECT m.SampleID, g.Name FROM SampleGroupSample m\n"
                               "JOIN SampleGroup g ON g.ID = m.SampleGroupID\n"
                               "WHERE m.SampleID IN (SELECT value FROM json_each(:IDs))\n"
                               "ORDER BY m.SampleID, m.rowid"),
                ids, annotations, &TSampleAnnotation::Groups);
    return annotations;
}
