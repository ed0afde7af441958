#pragma once

#include "db/RowIds.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TSampleListFrame;
class TSamplesDatabase;

// The sample menus filled from the library when they open: "Add to Group"
// (the groups, those the single selected sample is in disabled) and "Set Tags"
// (one submenu per tag category, its tags checked when the single selected
// sample carries them). Each starts as its fixed entry and a separator and is
// filled the first time it opens after a reset.
class TSampleMenus : public QObject {
    Q_OBJECT
public:
    // newGroup and newTagCategory are the commands each menu starts with.
    TSampleMenus(TSamplesDatabase& db, TSampleListFrame& list, QAction* newGroup, QAction* newTagCategory,
                 QWidget* parent);

    QMenu* AddToGroupMenu() const { return FAddToGroup; }
    QMenu* SetTagsMenu() const { return FSetTags; }
    // The tool bar's tags drop-down: reset and filled anew each time it opens.
    QMenu* TagsDropDown() const { return pmTags; }
    // Empties both menus down to their fixed entries.
    void Reset();
    // Fills the menus as opening them does.
    void FillGroupsMenu();
    void FillTagCategoriesMenu(QMenu* menu);
    void FillTagsMenu(QMenu* categoryMenu, TagCategoryId categoryID);

    std::function<void(int groupID)> OnGroupChosen;
    // hadTag: the entry carried a check mark (one sample selected, already tagged).
    std::function<void(int tagID, bool hadTag)> OnTagChosen;
    std::function<void(int categoryID)> OnNewTagChosen;

private:
    static void ResetTo(QMenu* menu, QAction* first);
    static bool IsUnfilled(const QMenu* menu);
    // The focused sample when exactly one row is selected, else -1.
    qint64 SingleSelectedID() const;

    TSamplesDatabase& FDB;
    TSampleListFrame& FList;
    QAction* FNewGroup;
    QAction* FNewTagCategory;
    QMenu* FAddToGroup;
    QMenu* FSetTags;
    QMenu* pmTags;
};
