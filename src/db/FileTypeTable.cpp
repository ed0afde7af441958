/*
 * Writes and queries the FileType table and its FileTypeExtension rows over one borrowed
 * connection. A custom type is made as one FileType row plus one extension row tied to it by the
 * new ID. Deleting a type removes both kinds of row, while disabling only clears IsEnabled. Text
 * is spliced into the SQL through QuotedStr, except in the two existence checks, which bind it.
 */
#include "db/FileTypeTable.h"

#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/RowStatements.h"

// A user-added type starts enabled, marked custom and with CanPlay 0.
FileTypeId TFileTypeTable::AddCustom(const TCustomFileType& AFileType) {
    FConnection.Execute16(
        FormatText(QStringLiteral("INSERT INTO FileType (Name, CanPlay, IsCustom, IsEnabled)\n"
                                  "  VALUES (%s, 0, 1, 1);"),
                   {QuotedStr(AFileType.Name)}));
    // Read before the second insert, which would replace the last inserted row ID.
    const FileTypeId id(FConnection.LastInsertRowID());
    FConnection.Execute16(FormatText(
        QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n  VALUES (%d, %s);"),
        {id.Value(), QuotedStr(AFileType.Extension)}));
    return id;
}

void TFileTypeTable::RenameCustom(FileTypeId AId, const QString& ANewName) {
    FConnection.Execute16(FormatText(QStringLiteral("UPDATE FileType SET   Name = %s WHERE ID = %d"),
                                     {QuotedStr(ANewName), AId.Value()}));
}

void TFileTypeTable::Delete(FileTypeId AId) {
    RowStatements::ExecuteForId(
        FConnection,
        {"DELETE FROM FileType WHERE ID = %d", "DELETE FROM FileTypeExtension WHERE FileTypeID = %d"},
        AId.Value());
}

void TFileTypeTable::Disable(FileTypeId AId) {
    RowStatements::ExecuteForId(FConnection, {"UPDATE FileType SET IsEnabled = 0 WHERE ID = %d"},
                                AId.Value());
}

void TFileTypeTable::Enable(FileTypeId AId) {
    RowStatements::ExecuteForId(FConnection, {"UPDATE FileType SET IsEnabled = 1 WHERE ID = %d"},
                                AId.Value());
}

bool TFileTypeTable::NameExists(const QString& AName) {
    return RowStatements::ValueExists(FConnection, "SELECT COUNT(*) FROM FileType WHERE Name = :Value",
                                      AName);
}

bool TFileTypeTable::ExtensionExists(const QString& AExtension) {
    return RowStatements::ValueExists(
        FConnection, "SELECT COUNT(*) FROM FileTypeExtension WHERE Extension = :Value", AExtension);
}
