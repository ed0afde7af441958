/*
 * Keeps one action per stored bookmark and adds those same actions to every registered menu,
 * rebuilding all of them from the library when asked.
 */
#include "browser/ui/BookmarkMenu.h"

#include "browser/NavigatorPlace.h"
#include "browser/ui/FolderTreeFrame.h"
#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "widgets/AccessKeys.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

QKeySequence BookmarkShortcut(int shortcutID) {
    if (shortcutID < 1 || shortcutID > 10)
        return {};
    // Shortcut 10 gives 10 % 10 = 0, which is Alt+0; 1 to 9 give Alt+1 to Alt+9.
    return QKeySequence(Qt::ALT | (Qt::Key_0 + shortcutID % 10));
}

TBookmarkMenus::TBookmarkMenus(TSamplesDatabase& db, TFolderTreeFrame& navigator, QObject* parent)
    : QObject(parent), FDB(db), FNavigator(navigator) {}

void TBookmarkMenus::AddMenu(QMenu* menu) {
    FMenus.append(menu);
    // A menu added later gets the current entries at once, and later rebuilds reach it too.
    menu->addActions(FEntries);
}

void TBookmarkMenus::Rebuild() {
    qDeleteAll(FEntries); // a deleted action leaves every menu it was in
    FEntries.clear();
    const QList<TBookmark> bookmarks = FDB.Bookmarks().All();
    const QIcon icon(QStringLiteral(":/images/commands/bookmark.svg"));
    for (const TBookmark& bookmark : bookmarks) {
        auto* entry = new QAction(icon, MenuText(bookmark.Name), this);
        entry->setObjectName(QStringLiteral("bookmark%1").arg(bookmark.ID.Value()));
        entry->setShortcut(BookmarkShortcut(bookmark.ShortcutID));
        // The status tip shows the bookmark's place as readable text.
        entry->setStatusTip(TNavigatorPlace::FromStoredText(bookmark.Path).DisplayText());
        entry->setData(bookmark.ID.Value());
        // Only the bookmark's ID is captured, so Open reads the path stored at the time the action
        // is triggered.
        connect(entry, &QAction::triggered, this, [this, id = bookmark.ID] { Open(id); });
        FEntries.append(entry);
    }
    for (QMenu* menu : FMenus)
        menu->addActions(FEntries);
}

void TBookmarkMenus::Open(BookmarkId bookmarkID) {
    const TNavigatorPlace place = TNavigatorPlace::FromStoredText(FDB.Bookmarks().ById(bookmarkID).Path);
    // If the place no longer exists, the user is only informed; the bookmark itself is kept.
    if (FNavigator.PlaceExists(place))
        FNavigator.Select(place);
    else
        ShowInfo(QStringLiteral("The destination for this bookmark no longer exists."));
}
