/*
 * Upgrades a library from schema version 2 to 3. It adds tempo, time signature, root note and a
 * ForceRescan flag to Sample, and rebuilds SampleView in its version 3 form. It then flags every
 * existing ReCycle and WAV sample for rescanning and marks ReCycle files as playable.
 */
#include "db/SchemaUpdater2to3.h"

#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/SchemaCreator.h"
#include "db/SqliteConnection.h"

void TSchemaUpdater2to3::Execute(TLibraryConnection& ADB) {
    FDB = &ADB;
    // SQLite adds a NOT NULL column only with a non-null default, so every existing row starts at
    // 0 here.
    FDB->Execute("ALTER TABLE Sample ADD COLUMN Tempo REAL NOT NULL DEFAULT 0;");
    FDB->CreateIndex(QStringLiteral("Sample"), {QStringLiteral("Tempo")});
    FDB->Execute("ALTER TABLE Sample ADD COLUMN TimeSigNumerator INTEGER NOT NULL DEFAULT 0;");
    FDB->Execute("ALTER TABLE Sample ADD COLUMN TimeSigDenominator INTEGER NOT NULL DEFAULT 0;");
    FDB->Execute("ALTER TABLE Sample ADD COLUMN RootNote INTEGER NOT NULL DEFAULT 0;");
    FDB->Execute("ALTER TABLE Sample ADD COLUMN ForceRescan BOOLEAN NOT NULL DEFAULT 0;");
    // The view is rebuilt only after all new columns exist, from the version 3 view text.
    FDB->Execute("DROP VIEW SampleView");
    FDB->Execute16(SampleViewSql(3));
    // Each type name is quoted into its own UPDATE. A name without a FileType row makes the
    // subquery NULL, which matches no sample.
    for (const char* typeName : {"ReCycle", "WAV"})
        FDB->Execute16(
            FormatText(QStringLiteral("Update Sample SET\n  ForceRescan = 1\n"
                                      "WHERE FileTypeID = (SELECT ID FROM FileType WHERE Name = %s)"),
                       {QuotedStr(QString::fromLatin1(typeName))}));
    FDB->Execute16(FormatText(QStringLiteral("Update FileType SET\n  CanPlay = 1\nWHERE Name = %s"),
                              {QuotedStr(QStringLiteral("ReCycle"))}));
}
