#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QList>
#include <QString>

struct TBookmark {
    BookmarkId ID;
    QString Name;
    // The navigator place, as the bookmark stores it.
    QString Path;
    int ShortcutID = 0;
};

// The user's bookmarked navigator places.
class TBookmarkTable {
public:
    explicit TBookmarkTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    // The bookmark's ID is left out: the new row gets one of its own.
    void Add(const TBookmark& ABookmark);
    // By shortcut.
    QList<TBookmark> All();
    // Raises the "bookmark not found" error for an unknown bookmark.
    TBookmark ById(BookmarkId AId);
    int NextShortcutID();
    void DeleteAll();

private:
    TLibraryConnection& FConnection;
};
