/*
 * Builds the sample list's group and tag menus lazily from the database. Each menu is reset to its
 * fixed first action and a separator, and IsUnfilled recognises that two-action state, so a fill
 * runs once per reset and later openings reuse the entries. The Add to Group and Set Tags menus
 * change only after Reset. The pmTags popup resets itself on every show. Choices go out through
 * OnGroupChosen, OnNewTagChosen and OnTagChosen, each tested before the call since it may be
 * unset.
 */
#include "browser/ui/SampleMenus.h"

#include "browser/ui/SampleListFrame.h"
#include "db/SampleDB.h"
#include "widgets/AccessKeys.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

QIcon CommandIcon(const char* name) {
    return QIcon(QStringLiteral(":/images/commands/%1.svg").arg(QLatin1String(name)));
}

} // namespace

TSampleMenus::TSampleMenus(TSamplesDatabase& db, TSampleListFrame& list, QAction* newGroup,
                           QAction* newTagCategory, QWidget* parent)
    : QObject(parent), FDB(db), FList(list), FNewGroup(newGroup), FNewTagCategory(newTagCategory),
      FAddToGroup(new QMenu(QStringLiteral("Add to &Group"), parent)),
      FSetTags(new QMenu(QStringLiteral("Set &Tags"), parent)), pmTags(new QMenu(parent)) {
    pmTags->setObjectName(QStringLiteral("pmTags"));
    FAddToGroup->setObjectName(QStringLiteral("mnuAddToGroup"));
    FSetTags->setObjectName(QStringLiteral("mnuSetTags"));
    FAddToGroup->setIcon(CommandIcon("new-group"));
    FSetTags->setIcon(CommandIcon("set-tags"));
    connect(FAddToGroup, &QMenu::aboutToShow, this, &TSampleMenus::FillGroupsMenu);
    connect(FSetTags, &QMenu::aboutToShow, this, [this] { FillTagCategoriesMenu(FSetTags); });
    connect(pmTags, &QMenu::aboutToShow, this, [this] {
        ResetTo(pmTags, FNewTagCategory);
        FillTagCategoriesMenu(pmTags);
    });
    Reset();
    ResetTo(pmTags, FNewTagCategory);
}

void TSampleMenus::ResetTo(QMenu* menu, QAction* first) {
    // Actions owned by the menu are deleted, but the shared first action is only detached, so the
    // same QAction can sit in several menus. Submenus from an earlier fill go too, and deletion is
    // deferred to the event loop.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        if (action != first && action->parent() == menu)
            action->deleteLater();
    }
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    menu->addAction(first);
    menu->addSeparator();
}

bool TSampleMenus::IsUnfilled(const QMenu* menu) {
    // Exactly the first action and the separator: the state ResetTo leaves.
    return menu->actions().size() == 2;
}

void TSampleMenus::Reset() {
    ResetTo(FAddToGroup, FNewGroup);
    ResetTo(FSetTags, FNewTagCategory);
}

qint64 TSampleMenus::SingleSelectedID() const {
    const PSampleData sample = FList.FocusedSample();
    // -1 means no single sample is selected, and the menus then mark no membership.
    return sample && FList.SelectedCount() == 1 ? sample->ID : -1;
}

void TSampleMenus::FillGroupsMenu() {
    if (!IsUnfilled(FAddToGroup))
        return;
    const QList<TGroup> groups = FDB.Groups().All();
    QList<GroupId> memberOf;
    if (const qint64 id = SingleSelectedID(); id >= 0)
        memberOf = FDB.Groups().OfSample(SampleId(id));
    for (const TGroup& group : groups) {
        QAction* entry = FAddToGroup->addAction(FNewGroup->icon(), MenuText(group.Name));
        entry->setData(group.ID.Value());
        // Groups the single selected sample already belongs to are disabled. With none or several
        // selected, every group stays enabled.
        entry->setEnabled(!memberOf.contains(group.ID));
        connect(entry, &QAction::triggered, this, [this, id = int(group.ID.Value())] {
            if (OnGroupChosen)
                OnGroupChosen(id);
        });
    }
}

void TSampleMenus::FillTagCategoriesMenu(QMenu* menu) {
    if (!IsUnfilled(menu))
        return;
    const QList<TTagCategory> categories = FDB.Tags().Categories();
    for (const TTagCategory& category : categories) {
        // Each category's tags are filled only when its submenu opens. The submenu starts with New
        // Tag and a separator, so IsUnfilled applies to it as well.
        auto* submenu = new QMenu(MenuText(category.Name), menu);
        submenu->setIcon(CommandIcon("new-tag-category"));
        QAction* newTag = submenu->addAction(CommandIcon("new-tag"), QStringLiteral("&New Tag..."));
        newTag->setData(category.ID.Value());
        connect(newTag, &QAction::triggered, this, [this, id = int(category.ID.Value())] {
            if (OnNewTagChosen)
                OnNewTagChosen(id);
        });
        submenu->addSeparator();
        connect(submenu, &QMenu::aboutToShow, this,
                [this, submenu, id = category.ID] { FillTagsMenu(submenu, id); });
        menu->addMenu(submenu);
    }
}

void TSampleMenus::FillTagsMenu(QMenu* categoryMenu, TagCategoryId categoryID) {
    if (!IsUnfilled(categoryMenu))
        return;
    const QList<TTag> tags = FDB.Tags().OfCategory(categoryID);
    QList<TagId> carried;
    if (const qint64 id = SingleSelectedID(); id >= 0)
        carried = FDB.Tags().OfSample(SampleId(id));
    for (const TTag& tag : tags) {
        QAction* entry = categoryMenu->addAction(MenuText(tag.Name));
        entry->setData(tag.ID.Value());
        // hadTag is taken at fill time and captured, so the callback receives the state the entry
        // showed when the menu was filled.
        const bool hadTag = carried.contains(tag.ID);
        entry->setCheckable(true);
        entry->setChecked(hadTag);
        connect(entry, &QAction::triggered, this, [this, id = int(tag.ID.Value()), hadTag] {
            if (OnTagChosen)
                OnTagChosen(id, hadTag);
        });
    }
}
