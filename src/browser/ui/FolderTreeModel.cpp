/*
 * Serves the navigator's node tree to Qt views as a one-column item model, each index carrying its
 * TFolderNode as the internal pointer. A node with pending children gets them made on the first
 * index or rowCount call, through the child maker, while hasChildren asks only the child check.
 * Between BeginLoad and EndLoad, and while children are being made, FLoading holds back row
 * signals, so the reset or the view's own query covers those rows. Outside that, AppendNode,
 * RemoveNode and SortChildren each announce their change. Icons are cached per picture and per
 * picture pair in statics shared by every model.
 */
#include "browser/ui/FolderTreeModel.h"

#include "browser/DriveStates.h"

#include <QHash>
#include <algorithm>
#include <utility>

namespace {

// Picture files of the node pictures, by picture index.
const char* const PictureFiles[] = {
    "drive",        "folder-closed", "folder-open",   "folders-stacked", "folder-search",
    "folder-clock", "folder-note",   "folder-blocks", "folder-arrows",   "folder-stand",
    "folder-gear",  "folder-tick",   "folder-minus",  "folder-label",    "label",
};
// Valid picture indexes run from 0 to PictureCount - 1; Picture returns an empty icon for any
// other index, including the -1 of a node without a selected picture.
constexpr int PictureCount = int(std::size(PictureFiles));

// Compares captions ignoring case; under stable_sort, captions that compare equal keep their
// insertion order.
bool CaptionLess(const std::unique_ptr<TFolderNode>& A, const std::unique_ptr<TFolderNode>& B) {
    return A->Data.Name.compare(B->Data.Name, Qt::CaseInsensitive) < 0;
}

} // namespace

// Finds the position by a linear scan of the parent's children, so the cost grows with the number
// of siblings; the root, and a node missing from its parent, both give row 0.
int TFolderNode::Row() const {
    if (!Parent)
        return 0;
    const auto& siblings = Parent->Children;
    for (int row = 0; row < int(siblings.size()); ++row)
        if (siblings[size_t(row)].get() == this)
            return row;
    return 0;
}

TFolderNode* TFolderNode::FindChild(const QString& caption) const {
    for (const auto& child : Children)
        if (child->Data.Name.compare(caption, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

TFolderTreeModel::TFolderTreeModel(QObject* AParent)
    : QAbstractItemModel(AParent), FRoot(std::make_unique<TFolderNode>()) {}

TFolderTreeModel::~TFolderTreeModel() = default;

// Rejects an index from another model, so a foreign index yields nullptr instead of a misread
// internal pointer.
TFolderNode* TFolderTreeModel::NodeOf(const QModelIndex& AIndex) const {
    if (!AIndex.isValid() || AIndex.model() != this)
        return nullptr;
    return static_cast<TFolderNode*>(AIndex.internalPointer());
}

// The root maps to the invalid index, which Qt treats as the top level; every other node gets its
// row from Row.
QModelIndex TFolderTreeModel::IndexOf(const TFolderNode* ANode) const {
    if (!ANode || ANode == FRoot.get())
        return {};
    return createIndex(ANode->Row(), 0, const_cast<TFolderNode*>(ANode));
}

QModelIndex TFolderTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
    TFolderNode* parentNode = AParent.isValid() ? NodeOf(AParent) : FRoot.get();
    // Pending children are made before the range check, so the first request for a lazily filled
    // node checks the row against its real child count.
    MakeChildren(parentNode);
    if (!parentNode || AColumn != 0 || ARow < 0 || ARow >= int(parentNode->Children.size()))
        return {};
    return createIndex(ARow, 0, parentNode->Children[size_t(ARow)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& AChild) const {
    const TFolderNode* node = NodeOf(AChild);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

// Only column 0 has children.
int TFolderTreeModel::rowCount(const QModelIndex& AParent) const {
    if (AParent.column() > 0)
        return 0;
    TFolderNode* node = AParent.isValid() ? NodeOf(AParent) : FRoot.get();
    MakeChildren(node);
    return node ? int(node->Children.size()) : 0;
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return false;
    const TFolderNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
    if (!node)
        return false;
    // A pending node asks the check with its key, so the expand arrow can show without building
    // rows. With no check set, it falls through to Children, which is still empty for a pending
    // node.
    if (node->PendingChildren >= 0 && FChildCheck)
        return FChildCheck(node->PendingChildren);
    return !node->Children.empty();
}

int TFolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TFolderTreeModel::data(const QModelIndex& AIndex, int ARole) const {
    const TFolderNode* node = NodeOf(AIndex);
    if (!node || !checkIndex(AIndex, CheckIndexOption::IndexIsValid))
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return node->Data.Name;
    case Qt::ToolTipRole: // the whole name, however narrow the pane
        // An offline node appends an em dash and the offline text to its tool tip, and takes
        // FOfflineColor as its foreground; an empty QVariant leaves the view's default colour.
        return IsOffline(node->Data)
                   ? node->Data.Name + QStringLiteral(" \u2014 ") + TDriveStates::OfflineText()
                   : node->Data.Name;
    case Qt::ForegroundRole:
        return IsOffline(node->Data) ? QVariant(FOfflineColor) : QVariant();
    case Qt::DecorationRole:
        return NodeIcon(node->Data);
    case FolderTypeRole:
        return int(node->Data.FolderType);
    case NodeIDRole:
        return node->Data.ID;
    default:
        return {};
    }
}

void TFolderTreeModel::SetOfflineCheck(TOfflineCheck check, const QColor& offlineColor) {
    FOfflineCheck = std::move(check);
    FOfflineColor = offlineColor;
}

void TFolderTreeModel::DrivesChanged() {
    RepaintChildren(*FRoot);
}

// Emits one dataChanged per run of siblings, limited to the foreground and tool-tip roles, then
// recurses. Pending nodes have no children yet, so nothing unmade is visited.
void TFolderTreeModel::RepaintChildren(const TFolderNode& node) {
    if (node.Children.empty())
        return;
    Q_EMIT dataChanged(IndexOf(node.Children.front().get()), IndexOf(node.Children.back().get()),
                       {Qt::ForegroundRole, Qt::ToolTipRole});
    for (const auto& child : node.Children)
        RepaintChildren(*child);
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& AIndex) const {
    // Captions are never edited in place.
    return NodeOf(AIndex) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QIcon TFolderTreeModel::Picture(int AImageIndex) {
    static QHash<int, QIcon> icons;
    if (AImageIndex < 0 || AImageIndex >= PictureCount)
        return {};
    auto found = icons.find(AImageIndex);
    if (found == icons.end())
        found = icons.insert(
            AImageIndex,
            QIcon(QStringLiteral(":/images/nodes/%1.svg").arg(QLatin1String(PictureFiles[AImageIndex]))));
    return *found;
}

QIcon TFolderTreeModel::NodeIcon(const TNodeData& AData) const {
    // One icon per picture pair, so that painting a tree builds none.
    static QHash<int, QIcon> icons;
    // Packs both indexes into one key. For example, 6 and 6 give 1542, and 10 with -1 gives 2559;
    // this is collision-free because picture indexes stay below 256.
    const int key = AData.ImageIndex * 256 + AData.SelectedImageIndex;
    auto found = icons.find(key);
    if (found == icons.end()) {
        QIcon icon;
        icon.addPixmap(Picture(AData.ImageIndex).pixmap(16, 16), QIcon::Normal);
        icon.addPixmap(Picture(AData.SelectedImageIndex).pixmap(16, 16), QIcon::Selected);
        found = icons.insert(key, icon);
    }
    return *found;
}

void TFolderTreeModel::SetChildMaker(TChildMaker maker, TChildCheck check) {
    FChildMaker = std::move(maker);
    FChildCheck = std::move(check);
}

void TFolderTreeModel::MakeChildren(TFolderNode* node) const {
    if (!node || node->PendingChildren < 0 || !FChildMaker)
        return;
    // Clearing the key before calling the maker keeps a nested index or rowCount call from making
    // the same children twice. The old FLoading is restored, so a make inside BeginLoad leaves it
    // true.
    const int key = std::exchange(node->PendingChildren, -1);
    const bool loading = std::exchange(FLoading, true);
    FChildMaker(*node, key);
    FLoading = loading;
}

void TFolderTreeModel::BeginLoad() {
    // The reset starts before the children are freed, so views drop their indexes into nodes that
    // are about to be destroyed.
    beginResetModel();
    FLoading = true;
    FRoot->Children.clear();
}

void TFolderTreeModel::EndLoad() {
    FLoading = false;
    endResetModel();
}

TFolderNode* TFolderTreeModel::AppendNode(TFolderNode* AParent, TNodeData AData) {
    auto node = std::make_unique<TFolderNode>();
    node->Data = std::move(AData);
    node->Parent = AParent;
    // The new node always goes last, and only outside a load is it announced as that row.
    const int row = int(AParent->Children.size());
    if (!FLoading)
        beginInsertRows(IndexOf(AParent), row, row);
    AParent->Children.push_back(std::move(node));
    if (!FLoading)
        endInsertRows();
    return AParent->Children.back().get();
}

void TFolderTreeModel::RemoveNode(TFolderNode* ANode) {
    TFolderNode* parentNode = ANode->Parent;
    const int row = ANode->Row();
    beginRemoveRows(IndexOf(parentNode), row, row);
    // Erasing the owning pointer destroys the node and its whole subtree. ANode must have a
    // parent, so the root cannot be removed.
    parentNode->Children.erase(parentNode->Children.begin() + row);
    endRemoveRows();
}

void TFolderTreeModel::SortChildren(TFolderNode* AParent) {
    if (FLoading) {
        std::stable_sort(AParent->Children.begin(), AParent->Children.end(), CaptionLess);
        return;
    }
    const QModelIndex parentIndex = IndexOf(AParent);
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    // Row numbers change while node pointers stay. The nodes behind persistent indexes are
    // therefore recorded before the sort and turned back into indexes after it, which keeps
    // selection and current index on the same nodes.
    const QModelIndexList before = persistentIndexList();
    std::vector<TFolderNode*> nodes;
    for (const QModelIndex& index : before)
        nodes.push_back(NodeOf(index));
    std::stable_sort(AParent->Children.begin(), AParent->Children.end(), CaptionLess);
    QModelIndexList after;
    for (TFolderNode* node : nodes)
        after.append(IndexOf(node));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({QPersistentModelIndex(parentIndex)});
}

void TFolderTreeModel::NodeChanged(TFolderNode* ANode) {
    const QModelIndex index = IndexOf(ANode);
    // Signals a change to every role of the node.
    Q_EMIT dataChanged(index, index);
}
