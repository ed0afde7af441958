// Creating, renaming and deleting groups, smart groups, tags and tag categories.
#include "browser/ui/FolderTreeFrame.h"

#include "browser/ui/FolderTreeModel.h"
#include "core/CRUtils.h"
#include "db/SampleDB.h"
#include "db/Transaction.h"

#include <QTreeView>

// Returns false when the editor is cancelled, and otherwise sets GroupID to the new row. The
// node's filter is a rule "group ID is GroupID", so the group's samples are found like any smart
// group's. The node is shown before its siblings are sorted.
bool TFolderTreeFrame::NewGroup(const TNameEditor& AEditor, int& GroupID, bool SelectNewNode) {
    QString name;
    if (!AEditor(name))
        return false;
    GroupID = int(DB().Groups().Add(name).Value());
    auto filter = std::make_unique<TSmartGroup>(riGroupID, rcIs, QString::number(GroupID));
    TFolderNode* groups = FLibraryNode->FindChild(QStringLiteral("Groups"));
    TFolderNode* node = AddChild(groups, ftGroup, GroupID, name, std::move(filter), 7);
    if (SelectNewNode)
        ShowNode(node);
    FModel->SortChildren(groups);
    return true;
}

bool TFolderTreeFrame::NewSmartGroup(const TSmartGroupEditor& AEditor) {
    auto group = std::make_unique<TSmartGroup>();
    if (!AEditor(*group))
        return false;
    {
        // The group is added inside a transaction; its ID and name are read afterwards, before the
        // group moves into the node.
        TTransaction transaction(DB());
        DB().SmartGroups().Add(*group);
        transaction.Commit();
    }
    const int id = group->ID();
    const QString name = group->Name();
    TFolderNode* smartGroups = FLibraryNode->FindChild(QStringLiteral("Smart Groups"));
    ShowNode(AddChild(smartGroups, ftSmartGroup, id, name, std::move(group), 4));
    FModel->SortChildren(smartGroups);
    return true;
}

bool TFolderTreeFrame::EditSelectedSmartGroup(const TSmartGroupEditor& AEditor) {
    TFolderNode* node = FocusedNodeOf(ftSmartGroup);
    // The editor changes the node's own group in place, before anything is stored, and returns
    // false on cancel.
    if (!node || !node->Data.SmartGroup || !AEditor(*node->Data.SmartGroup))
        return false;
    TSmartGroup& group = *node->Data.SmartGroup;
    {
        // Stored again as a whole: the rules have no identity of their own.
        TTransaction transaction(DB());
        // Deleting and adding again can give the group a new ID, so the node takes the ID and name
        // back from the group afterwards.
        DB().SmartGroups().Delete(SmartGroupId(node->Data.ID));
        DB().SmartGroups().Add(group);
        transaction.Commit();
    }
    node->Data.ID = group.ID();
    node->Data.Name = group.Name();
    CaptionChanged(node);
    if (OnFocusChanged)
        OnFocusChanged(node->Data); // the list reloads with the new rules
    return true;
}

// The shared path for renaming groups, tags and tag categories. The editor starts from the current
// caption, ARename stores the new name, and only then do the node and its caption change.
bool TFolderTreeFrame::RenameSelected(TFolderType AFolderType, const TNameEditor& AEditor,
                                      const TRowRename& ARename) {
    TFolderNode* node = FocusedNodeOf(AFolderType);
    if (!node)
        return false;
    QString name = node->Data.Name;
    if (!AEditor(name))
        return false;
    ARename(DB(), node->Data.ID, name);
    node->Data.Name = name;
    CaptionChanged(node);
    return true;
}

bool TFolderTreeFrame::EditSelectedGroup(const TNameEditor& AEditor) {
    return RenameSelected(ftGroup, AEditor, [](TSamplesDatabase& db, qint64 id, const QString& name) {
        db.Groups().Rename(GroupId(id), name);
    });
}

bool TFolderTreeFrame::EditSelectedTag(const TNameEditor& AEditor) {
    return RenameSelected(ftTag, AEditor, [](TSamplesDatabase& db, qint64 id, const QString& name) {
        db.Tags().Rename(TagId(id), name);
    });
}

bool TFolderTreeFrame::EditSelectedTagCategory(const TNameEditor& AEditor) {
    return RenameSelected(ftTagCategory, AEditor, [](TSamplesDatabase& db, qint64 id, const QString& name) {
        db.Tags().RenameCategory(TagCategoryId(id), name);
    });
}

// For any node type other than ftSmartGroup, a filter the node carries is renamed with its
// caption. A smart group node takes its name from the group instead. The parent is sorted again
// because the new name can move the node.
void TFolderTreeFrame::CaptionChanged(TFolderNode* ANode) {
    if (ANode->Data.SmartGroup && ANode->Data.FolderType != ftSmartGroup)
        ANode->Data.SmartGroup->SetName(ANode->Data.Name);
    FModel->NodeChanged(ANode);
    FModel->SortChildren(ANode->Parent);
}

void TFolderTreeFrame::DeleteSelected(TFolderType AFolderType, const QString& AQuestion,
                                      const TRowDelete& ADelete) {
    TFolderNode* node = FocusedNodeOf(AFolderType);
    // The question defaults to No, so pressing Enter keeps the item.
    if (!node || !AskYesNoDefaultNo(AQuestion))
        return;
    {
        // What was deleted before a failure stays deleted.
        TTransaction transaction(DB(), TTransaction::TOnExit::Commit);
        ADelete(DB(), node->Data.ID);
        transaction.Commit();
    }
    // The tree changes only once the database delete has returned.
    DeleteNodeAndFocusNeighbour(node);
}

void TFolderTreeFrame::DeleteSelectedGroup() {
    DeleteSelected(ftGroup, QStringLiteral("Are you sure you want to delete this Group?"),
                   [](TSamplesDatabase& db, qint64 id) { db.Groups().Delete(GroupId(id)); });
}

void TFolderTreeFrame::DeleteSelectedTag() {
    DeleteSelected(ftTag, QStringLiteral("Are you sure you want to delete this tag?"),
                   [](TSamplesDatabase& db, qint64 id) { db.Tags().Delete(TagId(id)); });
}

void TFolderTreeFrame::DeleteSelectedSmartGroup() {
    DeleteSelected(ftSmartGroup, QStringLiteral("Are you sure you want to delete this Smart Group?"),
                   [](TSamplesDatabase& db, qint64 id) { db.SmartGroups().Delete(SmartGroupId(id)); });
}

void TFolderTreeFrame::DeleteSelectedTagCategory() {
    DeleteSelected(ftTagCategory, QStringLiteral("Are you sure you want to delete this tag category?"),
                   [](TSamplesDatabase& db, qint64 id) { db.Tags().DeleteCategory(TagCategoryId(id)); });
}

// Focus moves to the next sibling, else the previous one, else the parent. Deleting row 2 of three
// focuses row 1, and deleting an only child focuses its parent.
void TFolderTreeFrame::DeleteNodeAndFocusNeighbour(TFolderNode* ANode) {
    TFolderNode* parentNode = ANode->Parent;
    const int row = ANode->Row();
    TFolderNode* neighbour = parentNode;
    if (row + 1 < int(parentNode->Children.size()))
        neighbour = parentNode->Children[size_t(row + 1)].get();
    else if (row > 0)
        neighbour = parentNode->Children[size_t(row - 1)].get();
    // Forgets the search node so that NewSearch never removes a node that is already gone.
    if (ANode == FSearchResultsNode)
        FSearchResultsNode = nullptr;
    // Focus moves first, so that the list never holds the filter that goes with the node.
    ShowNode(neighbour);
    FModel->RemoveNode(ANode);
}

// Looks two levels deep under Tags, at categories and then their tags, and shows the first node
// whose type and ID both match. Nothing happens when there is no library node, no Tags node or no
// match.
void TFolderTreeFrame::SelectTagNode(TFolderType type, int id) {
    const auto matches = [type, id](const TFolderNode& node) {
        return node.Data.FolderType == type && node.Data.ID == id;
    };
    const TFolderNode* tags = FLibraryNode ? FLibraryNode->FindChild(QStringLiteral("Tags")) : nullptr;
    if (!tags)
        return;
    for (const auto& category : tags->Children) {
        if (matches(*category))
            return ShowNode(category.get());
        for (const auto& tag : category->Children)
            if (matches(*tag))
                return ShowNode(tag.get());
    }
}
