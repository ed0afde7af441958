/*
 * Small helpers over a TSqliteConnection: a list of formatted statements run for one identifier,
 * existence checks on values, tables and columns, and deletes of SampleID-keyed rows guarded by a
 * table check. The delete helpers splice the table name and identifier into the text, while the
 * checks bind their values as parameters.
 */
#include "db/RowStatements.h"

#include "core/FormatText.h"

namespace RowStatements {

void ExecuteForId(TSqliteConnection& AConnection, std::initializer_list<const char*> AFormats, qint64 AId) {
    // The statements run one after another in the given order, each formatted with the same AId.
    for (const char* format : AFormats)
        AConnection.Execute16(FormatText(QString::fromLatin1(format), {AId}));
}

bool ValueExists(TSqliteConnection& AConnection, const char* ACountSql, const QString& AValue) {
    TLibraryStatement statement = AConnection.PrepareEx(QString::fromLatin1(ACountSql));
    statement.BindByName(QStringLiteral("Value"), AValue);
    // Any count of one or more means present, and a statement that gives no row means absent.
    return statement.Step() == SQLITE_ROW && statement.Column_Int64(0) >= 1;
}

bool TableExists(TSqliteConnection& AConnection, const char* ATable) {
    TLibraryStatement statement = AConnection.PrepareEx(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.BindByIndex(1, ATable);
    return statement.Step() == SQLITE_ROW;
}

bool ColumnExists(TSqliteConnection& AConnection, const char* ATable, const char* AColumn) {
    TLibraryStatement statement =
        AConnection.PrepareEx(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    statement.BindByIndex(1, ATable);
    statement.BindByIndex(2, AColumn);
    return statement.Step() == SQLITE_ROW;
}

void DeleteRowsOfSample(TSqliteConnection& AConnection, const char* ATable, qint64 ASampleID) {
    if (TableExists(AConnection, ATable))
        AConnection.Execute16(
            QStringLiteral("DELETE FROM %1 WHERE SampleID = %2").arg(QLatin1String(ATable)).arg(ASampleID));
}

void DeleteRowsOfFileType(TSqliteConnection& AConnection, const char* ATable, qint64 AFileTypeID) {
    if (TableExists(AConnection, ATable))
        AConnection.Execute16(
            QStringLiteral("DELETE FROM %1 WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %2)")
                .arg(QLatin1String(ATable))
                .arg(AFileTypeID));
}

void DeleteRowsOfGoneSamples(TSqliteConnection& AConnection, const char* ATable) {
    if (TableExists(AConnection, ATable))
        AConnection.Execute16(QStringLiteral("DELETE FROM %1 WHERE SampleID NOT IN (SELECT ID FROM Sample)")
                                  .arg(QLatin1String(ATable)));
}

} // namespace RowStatements
