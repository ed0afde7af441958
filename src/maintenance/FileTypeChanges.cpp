/*
 * Runs each file-type change inside one transaction, committed only once every one of its steps
 * has returned.
 */
#include "maintenance/FileTypeChanges.h"

#include "db/SampleDB.h"
#include "db/Transaction.h"

void RemoveFileTypeAndSamples(TSamplesDatabase& db, int fileTypeID, TFileTypeRemoval removal) {
    TTransaction transaction(db);
    // Samples go before the type and before the folder sweep, so DeleteUnused also catches the
    // folders that this removal left empty.
    db.Samples().CascadeDeleteOfFileType(FileTypeId(fileTypeID));
    if (removal == TFileTypeRemoval::Disable)
        db.FileTypes().Disable(FileTypeId(fileTypeID));
    else
        db.FileTypes().Delete(FileTypeId(fileTypeID));
    db.Folders().DeleteUnused();
    transaction.Commit();
}

void AddCustomFileTypeUnit(TSamplesDatabase& db, const QString& name, const QString& extension) {
    TTransaction transaction(db);
    db.FileTypes().AddCustom({name, extension});
    transaction.Commit();
}

void RenameCustomFileTypeUnit(TSamplesDatabase& db, int fileTypeID, const QString& name) {
    TTransaction transaction(db);
    db.FileTypes().RenameCustom(FileTypeId(fileTypeID), name);
    transaction.Commit();
}
