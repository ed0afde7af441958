/*
 * Reads and writes the Bookmark table through one connection, preparing a statement per call. All,
 * ById and NextShortcutID only read, while Add and DeleteAll change rows.
 */
#include "db/BookmarkTable.h"

#include "core/CRExceptions.h"

#include <sqlite3.h>

void TBookmarkTable::Add(const TBookmark& ABookmark) {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("INSERT INTO Bookmark (\n  ID, Name, Path, ShortcutID)\nVALUES\n  "
                       "(NULL, :Name, :Path, :ShortcutID);"));
    // Only Name, Path and ShortcutID are bound; the ID field of the bookmark passed in is ignored.
    statement.BindByName(QStringLiteral("Name"), ABookmark.Name);
    statement.BindByName(QStringLiteral("Path"), ABookmark.Path);
    statement.BindByName(QStringLiteral("ShortcutID"), ABookmark.ShortcutID);
    statement.StepAndReset();
}

QList<TBookmark> TBookmarkTable::All() {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT ID, Name, Path, ShortcutID FROM Bookmark ORDER BY ShortcutID"));
    QList<TBookmark> bookmarks;
    while (statement.Step() == SQLITE_ROW)
        bookmarks.append({statement.Column_Id<BookmarkId>(0), statement.Column_Str16(1),
                          statement.Column_Str16(2), statement.Column_Int(3)});
    return bookmarks;
}

TBookmark TBookmarkTable::ById(BookmarkId AId) {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT Name, Path, ShortcutID FROM Bookmark WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("ID"), AId);
    // No row means the ID names no bookmark, so the error is raised instead of returning an empty
    // bookmark.
    if (statement.Step() != SQLITE_ROW)
        ExceptionHelper::ThrowDatabaseBookmarkNotFoundError(AId.Value());
    return {AId, statement.Column_Str16(0), statement.Column_Str16(1), statement.Column_Int(2)};
}

int TBookmarkTable::NextShortcutID() {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT MAX(ShortcutID) FROM Bookmark"));
    // MAX yields one row even on an empty table. Example: shortcuts 1, 2 and 5 stored give 6; the
    // gaps at 3 and 4 are not reused.
    return (statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0) + 1;
}

void TBookmarkTable::DeleteAll() {
    // Removes every bookmark in a single statement.
    FConnection.Execute("DELETE FROM Bookmark");
}
