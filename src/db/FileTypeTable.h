#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QString>

// A file type the user adds: its name and the one extension it starts with.
struct TCustomFileType {
    QString Name;
    QString Extension;
};

// The library's file types and their extensions.
class TFileTypeTable {
public:
    explicit TFileTypeTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    FileTypeId AddCustom(const TCustomFileType& AFileType);
    void RenameCustom(FileTypeId AId, const QString& ANewName);
    // Its samples stay; TSampleTable::CascadeDeleteOfFileType removes them.
    void Delete(FileTypeId AId);
    void Disable(FileTypeId AId);
    void Enable(FileTypeId AId);
    bool NameExists(const QString& AName);
    bool ExtensionExists(const QString& AExtension);

private:
    TLibraryConnection& FConnection;
};
