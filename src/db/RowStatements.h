#pragma once

#include "db/SqliteConnection.h"

#include <QList>
#include <QString>
#include <initializer_list>
#include <sqlite3.h>

// Statements the library's tables share: rows read as identifier and name,
// renames, existence checks and deletes spread over several tables.
namespace RowStatements {

// Runs statements made from formats with one %d, in order.
void ExecuteForId(TSqliteConnection& AConnection, std::initializer_list<const char*> AFormats, qint64 AId);

// Whether a statement with one :Value parameter counts one row or more: a name
// stored twice must still count as taken.
bool ValueExists(TSqliteConnection& AConnection, const char* ACountSql, const QString& AValue);

// Runs an UPDATE with :Name and :ID parameters.
template <typename TTable>
void RenameRow(TSqliteConnection& AConnection, const char* ASql, TRowId<TTable> AId, const QString& AName) {
    TLibraryStatement statement = AConnection.PrepareEx(QString::fromLatin1(ASql));
    statement.BindByName(QStringLiteral("Name"), AName);
    statement.BindByName(QStringLiteral("ID"), AId);
    statement.StepAndReset();
}

// Reads rows of (identifier, name) into records with ID and Name members.
template <typename TRecord> QList<TRecord> ReadIdNameRows(TLibraryStatement& AStatement) {
    QList<TRecord> records;
    while (AStatement.Step() == SQLITE_ROW) {
        TRecord record;
        record.ID = AStatement.Column_Id<decltype(record.ID)>(0);
        record.Name = AStatement.Column_Str16(1);
        records.append(record);
    }
    return records;
}

// Whether the library holds the table: those a fix-up adds may be missing.
bool TableExists(TSqliteConnection& AConnection, const char* ATable);
// Whether the table has the column: those a fix-up adds to a table may be missing.
bool ColumnExists(TSqliteConnection& AConnection, const char* ATable, const char* AColumn);

// Deletes the rows of a table keyed by SampleID (the analysis's, the user's
// corrections) for one sample, for the samples of a file type, or for samples
// that are gone. A missing table holds nothing to delete.
void DeleteRowsOfSample(TSqliteConnection& AConnection, const char* ATable, qint64 ASampleID);
void DeleteRowsOfFileType(TSqliteConnection& AConnection, const char* ATable, qint64 AFileTypeID);
void DeleteRowsOfGoneSamples(TSqliteConnection& AConnection, const char* ATable);

// Reads the first column of each row as an identifier of the given table.
template <typename TId> QList<TId> ReadIds(TLibraryStatement& AStatement) {
    QList<TId> ids;
    while (AStatement.Step() == SQLITE_ROW)
        ids.append(AStatement.Column_Id<TId>(0));
    return ids;
}

} // namespace RowStatements
