#pragma once

#include "db/RowIds.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class TFolderTreeFrame;
class TSamplesDatabase;

// The key of a bookmark's shortcut number: Alt+1 … Alt+9, Alt+0 for 10, none above.
QKeySequence BookmarkShortcut(int shortcutID);

// The bookmark entries of the "Bookmarks" menu and its tool-bar drop-down. Both
// menus share one action per bookmark, so each Alt+digit key belongs to exactly
// one action; the fixed entries before the bookmarks stay as they are.
class TBookmarkMenus : public QObject {
    Q_OBJECT
public:
    TBookmarkMenus(TSamplesDatabase& db, TFolderTreeFrame& navigator, QObject* parent = nullptr);

    void AddMenu(QMenu* menu);
    // Replaces the entries with the library's bookmarks, in shortcut order.
    void Rebuild();
    // Selects the bookmark's node, or tells the user that it is gone.
    void Open(BookmarkId bookmarkID);
    const QList<QAction*>& Entries() const { return FEntries; }

private:
    TSamplesDatabase& FDB;
    TFolderTreeFrame& FNavigator;
    QList<QMenu*> FMenus;
    QList<QAction*> FEntries;
};
