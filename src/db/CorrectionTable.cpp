/*
 * Keeps the user's per-sample corrections in the SampleCorrection table. Set stores a correction,
 * or deletes the row when the correction is empty, and Of reads it back. The readers check that
 * the table exists first, so a missing table gives an empty correction. The delete methods hand
 * the table name to the shared RowStatements helpers.
 */
#include "db/CorrectionTable.h"

#include "db/RowStatements.h"

#include <sqlite3.h>

void TCorrectionTable::CreateIfMissing(TSqliteConnection& connection) {
    // Tempo and KeyIndex are nullable so that "not corrected" can be stored. Category uses '' for
    // that, because it is NOT NULL.
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleCorrection (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  Tempo REAL,\n"
                       "  KeyIndex INTEGER,\n"
                       "  Category TEXT NOT NULL DEFAULT '');");
}

bool TCorrectionTable::Exists() {
    return RowStatements::TableExists(FConnection, "SampleCorrection");
}

TSampleCorrection TCorrectionTable::Of(SampleId sample) {
    TSampleCorrection correction;
    // When the table is missing, or the sample has no row, the result is an all-empty correction,
    // which IsEmpty reports as true.
    if (!Exists())
        return correction;
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("SELECT Tempo, KeyIndex, Category FROM SampleCorrection WHERE SampleID = ?"));
    s.BindByIndex(1, sample);
    if (s.Step() != SQLITE_ROW)
        return correction;
    // NULL columns leave the optionals empty, so a stored tempo of 0 still reads back as a value.
    if (s.Column_Type(0) != SQLITE_NULL)
        correction.Tempo = s.Column_Double(0);
    if (s.Column_Type(1) != SQLITE_NULL)
        correction.KeyIndex = s.Column_Int(1);
    correction.Category = s.Column_Str16(2);
    return correction;
}

void TCorrectionTable::Set(SampleId sample, const TSampleCorrection& correction) {
    // An empty correction deletes the row rather than storing one with every field empty, so rows
    // exist only for samples with a real correction.
    if (correction.IsEmpty()) {
        DeleteOf(sample);
        return;
    }
    // INSERT ... SELECT ... WHERE EXISTS inserts nothing, and raises no error, when the sample row
    // is gone. The :SampleID parameter appears twice but binds a single value.
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("INSERT OR REPLACE INTO SampleCorrection (SampleID, Tempo, KeyIndex, Category)\n"
                       "SELECT :SampleID, :Tempo, :KeyIndex, :Category\n"
                       "WHERE EXISTS (SELECT 1 FROM Sample WHERE ID = :SampleID)"));
    s.BindByName(QStringLiteral("SampleID"), sample);
    // An empty optional is bound as NULL, matching the way Of reads NULL back as "none".
    if (correction.Tempo)
        s.BindByName(QStringLiteral("Tempo"), *correction.Tempo);
    else
        s.Bind_Null(s.ParamIndex(QStringLiteral("Tempo")));
    if (correction.KeyIndex)
        s.BindByName(QStringLiteral("KeyIndex"), *correction.KeyIndex);
    else
        s.Bind_Null(s.ParamIndex(QStringLiteral("KeyIndex")));
    // A null QString would bind as NULL, which the column refuses.
    s.BindByName(QStringLiteral("Category"),
                 correction.Category.isNull() ? QStringLiteral("") : correction.Category);
    s.StepAndReset();
}

void TCorrectionTable::DeleteOf(SampleId sample) {
    RowStatements::DeleteRowsOfSample(FConnection, "SampleCorrection", sample.Value());
}

void TCorrectionTable::DeleteOfFileType(FileTypeId fileType) {
    RowStatements::DeleteRowsOfFileType(FConnection, "SampleCorrection", fileType.Value());
}

void TCorrectionTable::DeleteOrphans() {
    RowStatements::DeleteRowsOfGoneSamples(FConnection, "SampleCorrection");
}
