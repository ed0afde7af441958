#include "maintenance/FileTypeChanges.h"

#include "db/SampleDB.h"
#include "db/Transaction.h"

void RemoveFileTypeAndSamples(TSamplesDatabase& db, int fileTypeID, TFileTypeRemoval removal) {
    TTransaction transaction(db);
    db.CascadeDeleteSamplesOfFileType(fileTypeID);
    if (removal == TFileTypeRemoval::Disable)
        db.DisableFileType(fileTypeID);
    else
        db.DeleteFileType(fileTypeID);
    db.DeleteRedundantPaths();
    transaction.Commit();
}

void AddCustomFileTypeUnit(TSamplesDatabase& db, const QString& name, const QString& extension) {
    TTransaction transaction(db);
    db.AddCustomFileType(name, extension);
    transaction.Commit();
}

void RenameCustomFileTypeUnit(TSamplesDatabase& db, int fileTypeID, const QString& name) {
    TTransaction transaction(db);
    db.RenameCustomFileType(fileTypeID, name);
    transaction.Commit();
}
