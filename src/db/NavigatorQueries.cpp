#include "db/NavigatorQueries.h"

#include "db/SampleDB.h"
#include "db/SqliteQuery.h"

#include <sqlite3.h>

namespace {

// Runs a query and hands each row to the reader.
template <typename TReader> void ForEachRow(TSamplesDatabase& db, const QString& sql, TReader read) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(sql);
    query.Open();
    for (; !query.Eof(); query.Next())
        read(query);
}

// The first column of every row.
QList<int> IntegerColumn(TSamplesDatabase& db, const QString& sql) {
    QList<int> values;
    ForEachRow(db, sql, [&](TSqliteQuery& q) { values.append(int(q.Field(0).AsInteger())); });
    return values;
}

QStringList TextColumn(TSamplesDatabase& db, const QString& sql) {
    QStringList values;
    ForEachRow(db, sql, [&](TSqliteQuery& q) { values.append(q.Field(0).AsString()); });
    return values;
}

// The distinct values of an indexed column of Sample other than 0, ascending.
// A plain SELECT DISTINCT reads every entry of the index, a tenth of a second
// at a million samples; this seeks from one value to the next, a few index
// lookups for the handful of values there are.
QList<int> DistinctNonZeroValues(TSamplesDatabase& db, const QString& column) {
    const QString sql = QStringLiteral("WITH RECURSIVE Step(Value) AS (SELECT MIN(%1) FROM Sample UNION ALL "
                                       "SELECT (SELECT %1 FROM Sample WHERE %1 > Value ORDER BY %1 LIMIT 1) "
                                       "FROM Step WHERE Value IS NOT NULL) "
                                       "SELECT Value AS %1 FROM Step WHERE Value IS NOT NULL AND Value <> 0")
                            .arg(column);
    return IntegerColumn(db, sql);
}

void LoadRules(TSamplesDatabase& db, TSmartGroup& group) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(QStringLiteral("SELECT Item, Comparison, Value1, Value2 FROM SmartGroupRule WHERE "
                                      "SmartGroupID = :SmartGroupID ORDER BY SeqNo"));
    query.SetParamByName(QStringLiteral("SmartGroupID"), qint64(group.ID()));
    query.Open();
    for (; !query.Eof(); query.Next()) {
        const qint64 item = query.FieldByName(QStringLiteral("Item")).AsInteger();
        const qint64 comparison = query.FieldByName(QStringLiteral("Comparison")).AsInteger();
        if (item < 0 || item >= RuleItemCount || comparison < 0 || comparison >= RuleComparisonCount)
            continue;
        group.AddRule(TRuleItem(item), TRuleComparison(comparison),
                      query.FieldByName(QStringLiteral("Value1")).AsString(),
                      query.FieldByName(QStringLiteral("Value2")).AsString());
    }
}

} // namespace

// Read as the UTF-8 the library holds: asking SQLite for UTF-16 converts each
// name twice, a third of the time it takes to read 50,000 folders.
QStringList LocationFolders(TSamplesDatabase& db) {
    TLibraryStatement select = db.PrepareEx(QStringLiteral("SELECT Name FROM Path ORDER BY Name"));
    QStringList folders;
    while (select.Step() == SQLITE_ROW) {
        const QByteArrayView name = select.Column_StrView(0);
        folders.append(QString::fromUtf8(name.data(), name.size()));
    }
    return folders;
}

namespace {

// Folders beginning with "/" lie between "/" and "0" in the index's order.
bool AnyFolder(TSamplesDatabase& db, const QString& condition) {
    TLibraryStatement select =
        db.PrepareEx(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Path WHERE Name >= '/' AND Name < '0'%1)")
                         .arg(condition));
    return select.Step() == SQLITE_ROW && select.Column_Int(0) == 1;
}

} // namespace

TLocationsOutline LocationsOutline(TSamplesDatabase& db) {
    return {AnyFolder(db, {}), AnyFolder(db, QStringLiteral(" AND Name GLOB '/*[^/]*'"))};
}

QList<int> DistinctChannelCounts(TSamplesDatabase& db) {
    return DistinctNonZeroValues(db, QStringLiteral("Channels"));
}

QList<int> DistinctBitDepths(TSamplesDatabase& db) {
    return DistinctNonZeroValues(db, QStringLiteral("BitsPerSample"));
}

QStringList EnabledFileTypeNames(TSamplesDatabase& db) {
    return TextColumn(db, QStringLiteral("SELECT Name FROM FileType WHERE IsEnabled = 1 ORDER BY Name"));
}

std::vector<std::unique_ptr<TSmartGroup>> StoredSmartGroups(TSamplesDatabase& db) {
    std::vector<std::unique_ptr<TSmartGroup>> groups;
    ForEachRow(db, QStringLiteral("SELECT ID, Name, ComparisonType FROM SmartGroup"), [&](TSqliteQuery& q) {
        auto group = std::make_unique<TSmartGroup>();
        group->SetID(int(q.FieldByName(QStringLiteral("ID")).AsInteger()));
        group->SetName(q.FieldByName(QStringLiteral("Name")).AsString());
        group->SetComparisonType(q.FieldByName(QStringLiteral("ComparisonType")).AsInteger() == ctOr ? ctOr
                                                                                                     : ctAnd);
        groups.push_back(std::move(group));
    });
    // The rules are read after the groups' query has ended: one statement at a time.
    for (auto& group : groups)
        LoadRules(db, *group);
    return groups;
}
