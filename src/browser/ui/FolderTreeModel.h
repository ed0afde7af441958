#pragma once

#include "browser/NodeData.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

// One node of the navigator tree. Children are owned; the parent is not.
struct TFolderNode {
    TNodeData Data;
    TFolderNode* Parent = nullptr;
    std::vector<std::unique_ptr<TFolderNode>> Children;
    // The key the model's child maker makes the children from while they are
    // still to be made; -1 once they are (or for a node made with its children).
    int PendingChildren = -1;

    int Row() const;
    // The first child whose caption equals caption ignoring case, or none.
    TFolderNode* FindChild(const QString& caption) const;
};

// The navigator's tree: nodes that own their TNodeData, one column, the caption
// as text and the node's pictures as icon (the selected picture in the icon's
// selected mode). Bulk loads run between BeginLoad and EndLoad as one reset.
class TFolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole { FolderTypeRole = Qt::UserRole + 1, NodeIDRole };

    explicit TFolderTreeModel(QObject* AParent = nullptr);
    ~TFolderTreeModel() override;

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    // Answered without making pending children: a view asks it of every row it lays out.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    // Makes the children of a node whose children are pending, given the node
    // and its key; tells whether there are any without making them.
    using TChildMaker = std::function<void(TFolderNode& node, int key)>;
    using TChildCheck = std::function<bool(int key)>;
    void SetChildMaker(TChildMaker maker, TChildCheck check);
    // Makes the node's children if they are still pending, without row signals:
    // to the views they were there all along.
    void MakeChildren(TFolderNode* node) const;

    // Empties the tree and holds back row signals until EndLoad.
    void BeginLoad();
    void EndLoad();

    // The invisible node above "Library".
    TFolderNode* Root() const { return FRoot.get(); }
    TFolderNode* NodeOf(const QModelIndex& AIndex) const;
    QModelIndex IndexOf(const TFolderNode* ANode) const;

    TFolderNode* AppendNode(TFolderNode* AParent, TNodeData AData);
    void RemoveNode(TFolderNode* ANode);
    // Captions ignoring case, by character code; keeps the view's selection.
    void SortChildren(TFolderNode* AParent);
    void NodeChanged(TFolderNode* ANode);

    // Nodes of folders on a drive that is not connected are drawn in this
    // colour, with the reason in their tool tip.
    using TOfflineCheck = std::function<bool(const TNodeData& data)>;
    void SetOfflineCheck(TOfflineCheck check, const QColor& offlineColor);
    // Repaints every node made so far in place once drives came or went.
    void DrivesChanged();

    // The picture of the given index, for the path bar and the info panel.
    static QIcon Picture(int AImageIndex);

private:
    QIcon NodeIcon(const TNodeData& AData) const;
    bool IsOffline(const TNodeData& data) const { return FOfflineCheck && FOfflineCheck(data); }
    void RepaintChildren(const TFolderNode& node);

    std::unique_ptr<TFolderNode> FRoot;
    TChildMaker FChildMaker;
    TChildCheck FChildCheck;
    TOfflineCheck FOfflineCheck;
    QColor FOfflineColor;
    // While loading or making pending children: rows appear without signals.
    mutable bool FLoading = false;
};
