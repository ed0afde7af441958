/*
 * Builds the sample list's SELECT statements and runs them, first asking the library's in-memory
 * index and falling back on SQL when the index gives nothing. SelectSampleIDs(request) tries
 * FromIndex, which picks the index's Search, All or Sorted answer: Search for a text search, All
 * when there is no filter, and Sorted for a filter whose unordered matches the index then sorts.
 * SelectFirstSampleIDs serves the first screenful through a limited statement, putting the name
 * order into natural order in memory. The other functions hand the call on to the index or ask
 * SQLite for one figure.
 */
#include "db/SampleListQuery.h"

#include "db/NaturalOrder.h"
#include "db/SampleDB.h"
#include "db/SampleListIndex.h"
#include "db/SqliteQuery.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <sqlite3.h>
#include <string>

namespace {

// The ascending keys of each order; every order but the name's falls back on the
// name. Names sort naturally (NaturalOrder.h), as file managers list them.
const char* const OrderKeys[SampleOrderCount] = {
    "Name COLLATE NATURALNAME",
    "Extension",
    "FileType, Name COLLATE NATURALNAME",
    "Channels, Name COLLATE NATURALNAME",
    "BitsPerSample, Name COLLATE NATURALNAME",
    "SampleRate, Name COLLATE NATURALNAME",
    "Bpm, Name COLLATE NATURALNAME",
    "TimeSigNumerator, TimeSigDenominator, Name COLLATE NATURALNAME",
    "RootNote, Name COLLATE NATURALNAME",
    "Duration, Name COLLATE NATURALNAME",
    "FileSize, Name COLLATE NATURALNAME",
    "ModifiedDateTime, Name COLLATE NATURALNAME",
    "Rating, Name COLLATE NATURALNAME",
    "Comment, Name COLLATE NATURALNAME",
    "Path, Name COLLATE NATURALNAME",
    "DetectedTempo, Name COLLATE NATURALNAME",
    "KeyIndex, PitchClass, Name COLLATE NATURALNAME",
    "LoudnessRank, Name COLLATE NATURALNAME",
    "Category, Name COLLATE NATURALNAME",
};

} // namespace

// An order outside the array yields an empty string, which SampleListSql then appends, giving a
// statement with no ORDER BY at all.
QString SampleOrderByClause(int order, bool descending) {
    if (order < 0 || order >= SampleOrderCount)
        return {};
    // Splitting at ", " lets each key get its own DESC, so the name fallback reverses too:
    // soTimeSignature descending becomes "ORDER BY TimeSigNumerator DESC, TimeSigDenominator DESC,
    // Name COLLATE NATURALNAME DESC".
    QStringList keys = QString::fromLatin1(OrderKeys[order]).split(QStringLiteral(", "));
    if (descending)
        for (QString& key : keys)
            key += QStringLiteral(" DESC");
    return QStringLiteral("ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString SampleListSql(const QString& whereClause, int order, bool descending) {
    // An empty filter leaves out the WHERE keyword entirely instead of leaving it with nothing
    // after it.
    const QString where = whereClause.isEmpty() ? QString() : QStringLiteral("WHERE ") + whereClause;
    return QStringLiteral("SELECT\n  ID\nFROM SampleInfoView\n") + where + QStringLiteral("\n") +
           SampleOrderByClause(order, descending);
}

// Reads every row the statement returns, so the statement must select a column named ID.
std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const QString& sql) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(sql);
    query.Open();
    std::vector<qint64> ids;
    for (; !query.Eof(); query.Next())
        ids.push_back(query.FieldByName(QStringLiteral("ID")).AsInteger());
    return ids;
}

namespace {

std::optional<std::vector<qint64>> FromIndex(TSamplesDatabase& db, const TSampleListRequest& request) {
    TSampleListIndex& index = db.SampleListIndex();
    // A search goes to the index's own search even when WhereClause is also set, so the clause is
    // not run here.
    if (request.Search)
        return index.Search(*request.Search, request.Order, request.Descending);
    if (request.WhereClause.isEmpty())
        return index.All(request.Order, request.Descending);
    // Order -1 gives the statement no ORDER BY: SQLite only picks the rows, and the index puts
    // them in the requested order.
    const std::vector<qint64> selected = SelectSampleIDs(db, SampleListSql(request.WhereClause, -1, false));
    return index.Sorted(selected, request.Order, request.Descending);
}

} // namespace

std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request) {
    // An order outside the enumeration never reaches the index. Such a request, and any the index
    // answers with nothing, goes to the full statement below.
    if (request.Order >= 0 && request.Order < SampleOrderCount)
        if (std::optional<std::vector<qint64>> ids = FromIndex(db, request))
            return std::move(*ids);
    return SelectSampleIDs(db, SampleListSql(request.WhereClause, request.Order, request.Descending));
}

namespace {

// The natural order has no index: sorting a million names for a screenful would
// take a second. The name index (NOCASE) gives the first names at once, put in
// the natural order here; the two orders differ only where digits meet, and the
// whole list that follows is exact.
std::vector<qint64> SelectFirstByName(TSamplesDatabase& db, const TSampleListRequest& request, int count) {
    const QString where =
        request.WhereClause.isEmpty() ? QString() : QStringLiteral("WHERE ") + request.WhereClause;
    TSqliteQuery query(&db);
    query.SetSelectSQL(
        QStringLiteral("SELECT ID, Name FROM SampleInfoView ") + where + QStringLiteral(" ORDER BY Name") +
        (request.Descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(" LIMIT %1").arg(count));
    query.Open();
    std::vector<std::pair<std::string, qint64>> rows;
    for (; !query.Eof(); query.Next())
        rows.emplace_back(query.FieldByName(QStringLiteral("Name")).AsString().toStdString(),
                          query.FieldByName(QStringLiteral("ID")).AsInteger());
    // stable_sort keeps the statement's order among names that CompareNatural calls equal.
    // Flipping the comparison, instead of reversing the result afterwards, gives the descending
    // list.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int difference = CompareNatural(a.first, b.first);
        return request.Descending ? difference > 0 : difference < 0;
    });
    std::vector<qint64> ids;
    for (const auto& row : rows)
        ids.push_back(row.second);
    return ids;
}

} // namespace

std::vector<qint64> SelectFirstSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request, int count) {
    if (request.Order == soName)
        return SelectFirstByName(db, request, count);
    // Every other order has all its keys in the statement, so adding a LIMIT gives the first rows
    // of that statement's own full order.
    return SelectSampleIDs(db, SampleListSql(request.WhereClause, request.Order, request.Descending) +
                                   QStringLiteral("\nLIMIT %1").arg(count));
}

qint64 SampleCountBound(TSamplesDatabase& db) {
    TLibraryStatement statement = db.PrepareEx(QStringLiteral("SELECT MAX(ID) FROM Sample"));
    // MAX over the whole table always returns one row; the 0 covers a step that returns no row.
    return statement.Step() == SQLITE_ROW ? statement.Column_Int64(0) : 0;
}

bool SampleListKeysReady(TSamplesDatabase& db) {
    return db.SampleListIndex().Ready();
}

bool LoadSampleListKeys(TSamplesDatabase& db, std::chrono::milliseconds budget,
                        const TSampleListRequest& request) {
    // Only the order is passed on: the filter and the search play no part while the keys load.
    return db.SampleListIndex().ContinueLoading(budget, request.Order);
}
