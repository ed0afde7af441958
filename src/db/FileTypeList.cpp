#include "db/FileTypeList.h"

#include "db/SampleDB.h"
#include "db/SqliteQuery.h"

namespace {

TFileTypeRow StartRow(const TSqliteQuery& query) {
    TFileTypeRow row;
    row.ID = int(query.FieldByName(QStringLiteral("ID")).AsInteger());
    row.Name = query.FieldByName(QStringLiteral("Name")).AsString();
    row.IsCustom = query.FieldByName(QStringLiteral("IsCustom")).AsBoolean();
    row.IsEnabled = query.FieldByName(QStringLiteral("IsEnabled")).AsBoolean();
    row.SampleCount = query.FieldByName(QStringLiteral("SampleCount")).AsInteger();
    return row;
}

} // namespace

// One row per extension; a type's rows follow each other. Rows are grouped by
// the type's identifier, so that two types that share a name stay two types.
QList<TFileTypeRow> FileTypeRows(TSamplesDatabase& db) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(QStringLiteral(
        "SELECT\n  ft.ID, ft.Name, fe.Extension, ft.IsCustom, ft.IsEnabled, (SELECT count(*) from Sample "
        "WHERE FileTypeID = ft.id) AS SampleCount\nFROM \n  FileType ft, FileTypeExtension fe\nWHERE "
        "\n  ft.ID = fe.FileTypeID\nORDER BY \n  ft.Name, ft.ID, fe.Extension"));
    query.Open();
    QList<TFileTypeRow> rows;
    for (; !query.Eof(); query.Next()) {
        if (rows.isEmpty() || rows.last().ID != query.FieldByName(QStringLiteral("ID")).AsInteger())
            rows.append(StartRow(query));
        rows.last().Extensions.append(query.FieldByName(QStringLiteral("Extension")).AsString());
    }
    return rows;
}
