/*
 * Records in the LibraryFileSystem table the mount points where library files were found, and
 * compares them with a current mount list. Record creates the table on demand. All and Unmounted
 * only read, and a missing table reads as no records.
 */
#include "db/FileSystemTable.h"

#include "db/RowStatements.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

void TFileSystemTable::CreateIfMissing(TSqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS LibraryFileSystem (\n"
                       "  MountPoint TEXT PRIMARY KEY,\n"
                       "  Type TEXT NOT NULL,\n"
                       "  Source TEXT NOT NULL);");
}

void TFileSystemTable::Record(const QList<TMount>& fileSystems) {
    // Creating the table here lets Record work on a library where the fix-up has not run yet.
    CreateIfMissing(FConnection);
    // One statement is prepared and re-bound per mount. INSERT OR REPLACE on the MountPoint key
    // updates the type and source of a mount point recorded before.
    TLibraryStatement insert = FConnection.PrepareEx(QStringLiteral(
        "INSERT OR REPLACE INTO LibraryFileSystem (MountPoint, Type, Source) VALUES (?, ?, ?)"));
    for (const TMount& fileSystem : fileSystems) {
        insert.BindByIndex(1, fileSystem.MountPoint);
        insert.BindByIndex(2, fileSystem.Type);
        insert.BindByIndex(3, fileSystem.Source);
        insert.StepAndReset();
    }
}

QList<TMount> TFileSystemTable::All() {
    QList<TMount> fileSystems;
    // Checks for the table rather than creating it, so reading never changes the file.
    if (!RowStatements::TableExists(FConnection, "LibraryFileSystem"))
        return fileSystems;
    TLibraryStatement select =
        FConnection.PrepareEx(QStringLiteral("SELECT MountPoint, Type, Source FROM LibraryFileSystem"));
    while (select.Step() == SQLITE_ROW)
        fileSystems.append({select.Column_Str16(0), select.Column_Str16(1), select.Column_Str16(2)});
    return fileSystems;
}

QStringList TFileSystemTable::Unmounted(const QList<TMount>& mounts) {
    QStringList unmounted;
    // Each recorded file system is tested with IsMounted against the given table; with nothing
    // recorded the list is empty.
    for (const TMount& fileSystem : All())
        if (!IsMounted(mounts, fileSystem))
            unmounted.append(fileSystem.MountPoint);
    return unmounted;
}
