#include "db/SampleListQuery.h"

#include "db/DISQLite3UniDirQuery.h"
#include "db/SampleDB.h"
#include "db/SampleListIndex.h"

#include <QStringList>
#include <iterator>
#include <sqlite3.h>

namespace {

// The ascending keys of each order; every order but the name's falls back on the name.
const char* const OrderKeys[SampleOrderCount] = {
    "Name",
    "Extension",
    "FileType, Name",
    "Channels, Name",
    "BitsPerSample, Name",
    "SampleRate, Name",
    "Tempo, Name",
    "TimeSigNumerator, TimeSigDenominator, Name",
    "RootNote, Name",
    "Duration, Name",
    "FileSize, Name",
    "ModifiedDateTime, Name",
    "Rating, Name",
    "Comment, Name",
    "Path, Name",
};

} // namespace

QString SampleOrderByClause(int order, bool descending) {
    if (order < 0 || order >= SampleOrderCount)
        return {};
    QStringList keys = QString::fromLatin1(OrderKeys[order]).split(QStringLiteral(", "));
    if (descending)
        for (QString& key : keys)
            key += QStringLiteral(" DESC");
    return QStringLiteral("ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString SampleListSql(const QString& whereClause, int order, bool descending) {
    const QString where = whereClause.isEmpty() ? QString() : QStringLiteral("WHERE ") + whereClause;
    return QStringLiteral("SELECT\r\n  ID\r\nFROM SampleView\r\n") + where + QStringLiteral("\r\n") +
           SampleOrderByClause(order, descending);
}

std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const QString& sql) {
    TDISQLite3UniDirQuery query(&db);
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
    if (request.Search)
        return index.Search(*request.Search, request.Order, request.Descending);
    if (request.WhereClause.isEmpty())
        return index.All(request.Order, request.Descending);
    const std::vector<qint64> selected = SelectSampleIDs(db, SampleListSql(request.WhereClause, -1, false));
    return index.Sorted(selected, request.Order, request.Descending);
}

} // namespace

std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request) {
    if (request.Order >= 0 && request.Order < SampleOrderCount)
        if (std::optional<std::vector<qint64>> ids = FromIndex(db, request))
            return std::move(*ids);
    return SelectSampleIDs(db, SampleListSql(request.WhereClause, request.Order, request.Descending));
}

std::vector<qint64> SelectFirstSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request, int count) {
    return SelectSampleIDs(db, SampleListSql(request.WhereClause, request.Order, request.Descending) +
                                   QStringLiteral("\r\nLIMIT %1").arg(count));
}

qint64 SampleCountBound(TSamplesDatabase& db) {
    TDISQLite3StatementEx statement = db.PrepareEx(QStringLiteral("SELECT MAX(ID) FROM Sample"));
    return statement.Step() == SQLITE_ROW ? statement.Column_Int64(0) : 0;
}

bool SampleListKeysReady(TSamplesDatabase& db) {
    return db.SampleListIndex().Ready();
}

bool LoadSampleListKeys(TSamplesDatabase& db, std::chrono::milliseconds budget,
                        const TSampleListRequest& request) {
    return db.SampleListIndex().ContinueLoading(budget, request.Order);
}
