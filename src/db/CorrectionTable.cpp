#include "db/CorrectionTable.h"

#include "db/RowStatements.h"

#include <sqlite3.h>

void TCorrectionTable::CreateIfMissing(TSqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleCorrection (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  Tempo REAL,\n"
                       "  KeyIndex INTEGER,\n"
                       "  Category TEXT NOT NULL DEFAULT '');");
}

bool TCorrectionTable::Exists() {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SampleCorrection'"));
    return statement.Step() == SQLITE_ROW;
}

TSampleCorrection TCorrectionTable::Of(SampleId sample) {
    TSampleCorrection correction;
    if (!Exists())
        return correction;
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("SELECT Tempo, KeyIndex, Category FROM SampleCorrection WHERE SampleID = ?"));
    s.BindByIndex(1, sample);
    if (s.Step() != SQLITE_ROW)
        return correction;
    if (s.Column_Type(0) != SQLITE_NULL)
        correction.Tempo = s.Column_Double(0);
    if (s.Column_Type(1) != SQLITE_NULL)
        correction.KeyIndex = s.Column_Int(1);
    correction.Category = s.Column_Str16(2);
    return correction;
}

void TCorrectionTable::Set(SampleId sample, const TSampleCorrection& correction) {
    if (correction.IsEmpty()) {
        DeleteOf(sample);
        return;
    }
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("INSERT OR REPLACE INTO SampleCorrection (SampleID, Tempo, KeyIndex, Category)\n"
                       "SELECT :SampleID, :Tempo, :KeyIndex, :Category\n"
                       "WHERE EXISTS (SELECT 1 FROM Sample WHERE ID = :SampleID)"));
    s.BindByName(QStringLiteral("SampleID"), sample);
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
    if (Exists())
        RowStatements::ExecuteForId(FConnection, {"DELETE FROM SampleCorrection WHERE SampleID = %d"},
                                    sample.Value());
}

void TCorrectionTable::DeleteOfFileType(FileTypeId fileType) {
    if (Exists())
        RowStatements::ExecuteForId(
            FConnection,
            {"DELETE FROM SampleCorrection WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %d)"},
            fileType.Value());
}

void TCorrectionTable::DeleteOrphans() {
    if (Exists())
        FConnection.Execute("DELETE FROM SampleCorrection WHERE SampleID NOT IN (SELECT ID FROM Sample)");
}
