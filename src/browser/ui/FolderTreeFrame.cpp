/*
 * Builds the library navigator pane, a header with a close button above a tree view on
 * TFolderTreeModel, and maps between tree nodes and navigator places, which are lists of node
 * names below the root. FindNode walks a place step by step and has the model make each node's
 * children first, so a place deep in lazily filled branches is found without being opened. Focus
 * changes, double-clicks, the context menu and the close button go to the callbacks and menu set
 * on the frame. LoadState and SaveState keep the open nodes and the focused node in the settings
 * store as places' stored text.
 */
#include "browser/ui/FolderTreeFrame.h"

#include "browser/ui/FolderTreeModel.h"
#include "browser/ui/LocationIndex.h"
#include "core/CclCheck.h"
#include "core/RegIniFile.h"
#include "db/SampleDB.h"
#include "widgets/PaletteColors.h"
#include "widgets/WindowUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString ExpandedNodesSection = QStringLiteral("Expanded Tree Nodes");
const QString FrameSection = QStringLiteral("FolderTreeFrame");
const QString FocusedNodeKey = QStringLiteral("Focused Tree Node");

} // namespace

TFolderTreeFrame::TFolderTreeFrame(TSamplesDatabase& db, TRegIniFile& store, QWidget* owner)
    : QWidget(owner), FDB(db), FStore(store), FModel(new TFolderTreeModel(this)) {
    setObjectName(QStringLiteral("FolderTreeFrame"));
    // The model asks the frame for location children only when it needs them. HasChildren lets it
    // show an expander without making the children, and FLocations is used only when the model
    // calls these.
    FModel->SetChildMaker([this](TFolderNode& node, int entry) { MakeLocationChildren(node, entry); },
                          [this](int entry) { return FLocations->HasChildren(entry); });
    CreateControls();
}

TFolderTreeFrame::~TFolderTreeFrame() = default;

TSamplesDatabase& TFolderTreeFrame::DB() const {
    return FDB;
}

void TFolderTreeFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The header's style sheet is built from the palette of the moment, so it is built again on a
    // palette change. The null test covers events that arrive before CreateControls has made the
    // header.
    if (event->type() == QEvent::PaletteChange && pnlFoldersHeader)
        ApplyHeaderColors();
}

void TFolderTreeFrame::ApplyHeaderColors() {
    pnlFoldersHeader->setStyleSheet(HeaderStyleSheet(pnlFoldersHeader->objectName(), palette()));
}

void TFolderTreeFrame::CreateControls() {
    pnlFoldersHeader = new QFrame(this);
    pnlFoldersHeader->setObjectName(QStringLiteral("pnlFoldersHeader"));
    pnlFoldersHeader->setFixedHeight(21);
    ApplyHeaderColors();
    lblFoldersHeader = new QLabel(QStringLiteral("  Library Navigator"), pnlFoldersHeader);
    lblFoldersHeader->setObjectName(QStringLiteral("lblFoldersHeader"));
    btnFoldersClose = new QToolButton(pnlFoldersHeader);
    btnFoldersClose->setObjectName(QStringLiteral("btnFoldersClose"));
    btnFoldersClose->setAutoRaise(true);
    btnFoldersClose->setText(QStringLiteral("\u00D7"));
    btnFoldersClose->setToolTip(QStringLiteral("Close"));
    connect(btnFoldersClose, &QToolButton::clicked, this, &TFolderTreeFrame::btnFoldersCloseClick);
    auto* headerLayout = new QHBoxLayout(pnlFoldersHeader);
    headerLayout->setContentsMargins(0, 0, 2, 0);
    headerLayout->addWidget(lblFoldersHeader, 1);
    headerLayout->addWidget(btnFoldersClose);

    pnlFoldersContainer = new QFrame(this);
    pnlFoldersContainer->setObjectName(QStringLiteral("pnlFoldersContainer"));
    vtFolders = new QTreeView(pnlFoldersContainer);
    vtFolders->setObjectName(QStringLiteral("vtFolders"));
    vtFolders->setAccessibleName(QStringLiteral("Library navigator"));
    vtFolders->setModel(FModel);
    vtFolders->setHeaderHidden(true);
    // Deep pack folders keep their names whole: the column grows with them and
    // the pane scrolls sideways instead of cutting them with "…".
    vtFolders->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Measured over the rows in view: a branch of 50,000 open folders would
    // otherwise be measured a thousand rows deep at every layout.
    vtFolders->header()->setResizeContentsPrecision(0);
    vtFolders->header()->setStretchLastSection(false);
    vtFolders->setTextElideMode(Qt::ElideNone);
    vtFolders->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vtFolders->setIndentation(22);
    vtFolders->setRootIsDecorated(true);
    vtFolders->setUniformRowHeights(true);
    vtFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    vtFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtFolders->setExpandsOnDoubleClick(true);
    vtFolders->setContextMenuPolicy(Qt::CustomContextMenu);
    SetSelectionColours(vtFolders);
    auto* containerLayout = new QVBoxLayout(pnlFoldersContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(vtFolders);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlFoldersHeader);
    layout->addWidget(pnlFoldersContainer, 1);

    // Follows the current index rather than the selection, so keyboard moves reload the list just
    // as clicks do.
    connect(vtFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { vtFoldersFocusChanged(current); });
    connect(vtFolders, &QTreeView::doubleClicked, this, &TFolderTreeFrame::vtFoldersDblClick);
    connect(vtFolders, &QWidget::customContextMenuRequested, this, &TFolderTreeFrame::vtFoldersContextMenu);
}

// The caption must not be empty and the image index must be zero or more. A selected image of -1
// means the same as the image, so AddChild(..., 7) uses 7 for both.
TFolderNode* TFolderTreeFrame::AddChild(TFolderNode* AParent, TFolderType AFolderType, int AID,
                                        const QString& ACaption, std::unique_ptr<TSmartGroup> AFilter,
                                        int AImageIndex, int ASelectedImageIndex) {
    TChCheck::IsNotEmpty(ACaption, QStringLiteral("Caption"), QStringLiteral("AddFolderNode"));
    TChCheck::IsGreaterThanOrEqualTo(AImageIndex, 0, QStringLiteral("ImageIndex"), {},
                                     QStringLiteral("AddFolderNode"));
    TNodeData data;
    data.FolderType = AFolderType;
    data.ID = AID;
    data.Name = ACaption;
    data.ImageIndex = AImageIndex;
    data.SelectedImageIndex = ASelectedImageIndex == -1 ? AImageIndex : ASelectedImageIndex;
    data.SmartGroup = std::move(AFilter);
    return FModel->AppendNode(AParent, std::move(data));
}

void TFolderTreeFrame::ShowNode(TFolderNode* ANode) {
    const QModelIndex index = FModel->IndexOf(ANode);
    // A node that has no index in the model is left alone.
    if (!index.isValid())
        return;
    vtFolders->setCurrentIndex(index);
    CentreNode(index);
    // Before the first layout the view cannot centre yet; once laid out it can.
    QTimer::singleShot(0, vtFolders, [this, index = QPersistentModelIndex(index)] {
        if (index.isValid() && vtFolders->currentIndex() == index)
            CentreNode(index);
    });
}

// Centred vertically; horizontally as far left as shows the node's whole name,
// so a node deep in a pack reads in full and a shallow one keeps the tree's left edge.
void TFolderTreeFrame::CentreNode(const QModelIndex& AIndex) {
    vtFolders->scrollTo(AIndex, QAbstractItemView::PositionAtCenter);
    QScrollBar* bar = vtFolders->horizontalScrollBar();
    // visualRect is in viewport coordinates, so adding the scroll value gives the node's left edge
    // in content coordinates.
    const int nodeLeft = vtFolders->visualRect(AIndex).left() + bar->value();
    QStyleOptionViewItem option;
    option.initFrom(vtFolders);
    const int nodeRight = nodeLeft + vtFolders->itemDelegate()->sizeHint(option, AIndex).width();
    const int margin = vtFolders->indentation();
    // With a left edge of 300, a width of 200, an indentation of 22 and a viewport of 400, wanted
    // is 500 + 22 - 400 = 122, under the limit of 278, so the name's end shows. With a viewport of
    // 600, wanted is negative and becomes 0. The limit of nodeLeft - margin keeps the start of a
    // name wider than the view visible.
    const int wanted = nodeRight + margin - vtFolders->viewport()->width();
    bar->setValue(qBound(0, wanted, qMax(0, nodeLeft - margin)));
}

// The root is never a step, and a null node gives an empty place.
TNavigatorPlace TFolderTreeFrame::PlaceOf(const TFolderNode* node) const {
    QStringList steps;
    for (; node && node != FModel->Root(); node = node->Parent)
        steps.prepend(node->Data.Name);
    return TNavigatorPlace(std::move(steps));
}

// Returns null for an empty place, or at the first step with no child of that name.
TFolderNode* TFolderTreeFrame::FindNode(const TNavigatorPlace& place) const {
    if (place.IsEmpty())
        return nullptr;
    TFolderNode* node = FModel->Root();
    for (const QString& step : place.Steps()) {
        FModel->MakeChildren(node);
        node = node->FindChild(step);
        if (!node)
            return nullptr;
    }
    return node;
}

// A place with no node is ignored, and the focus stays where it is.
void TFolderTreeFrame::Select(const TNavigatorPlace& place) {
    if (TFolderNode* node = FindNode(place))
        ShowNode(node);
}

TNavigatorPlace TFolderTreeFrame::SelectedPlace() const {
    return PlaceOf(FocusedNode());
}

bool TFolderTreeFrame::PlaceExists(const TNavigatorPlace& place) const {
    return FindNode(place) != nullptr;
}

TFolderNode* TFolderTreeFrame::FocusedNode() const {
    return FModel->NodeOf(vtFolders->currentIndex());
}

// Null unless the focused node has the given type; the edit and delete commands rely on this.
TFolderNode* TFolderTreeFrame::FocusedNodeOf(TFolderType AFolderType) const {
    TFolderNode* node = FocusedNode();
    return node && node->Data.FolderType == AFolderType ? node : nullptr;
}

PNodeData TFolderTreeFrame::Selected() const {
    TFolderNode* node = FocusedNode();
    // Points into the node, so it is valid only while the node stays in the model.
    return node ? &node->Data : nullptr;
}

bool TFolderTreeFrame::IsFocused() const {
    return vtFolders->hasFocus();
}

void TFolderTreeFrame::NewSearch(const QString& ASearchText, TSearchScope ASearchScope) {
    // Only one search results node exists at a time. The field is cleared before removal so that
    // it never points at a removed node.
    if (FSearchResultsNode) {
        TFolderNode* old = FSearchResultsNode;
        FSearchResultsNode = nullptr;
        FModel->RemoveNode(old);
    }
    auto group = std::make_unique<TSmartGroup>();
    group->SetName(QStringLiteral("Search results") + QStringLiteral(" - '") + ASearchText +
                   QStringLiteral("'"));
    group->SetComparisonType(ctOr);
    const struct {
        TRuleItem Item;
        TSearchScope Scope;
    } columns[] = {{riName, ssName}, {riPath, ssPath}, {riComment, ssComment}};
    for (const auto& column : columns)
        if (ASearchScope == ssAllTextColumns || ASearchScope == column.Scope)
            group->AddRule(column.Item, rcContains, ASearchText, {});
    const QString caption = group->Name();
    FSearchResultsNode = AddChild(FLibraryNode, ftSearchResults, 0, caption, std::move(group), 4, 4);
    ShowNode(FSearchResultsNode);
}

void TFolderTreeFrame::LoadState() {
    const TRegIniFile& store = FStore;
    // Missing places are skipped. Because FindNode makes children as it goes, a stored place deep
    // in a lazy branch can still be expanded.
    for (const QString& stored : store.ReadSection(ExpandedNodesSection))
        if (TFolderNode* node = FindNode(TNavigatorPlace::FromStoredText(stored)))
            vtFolders->expand(FModel->IndexOf(node));
    const QString focusedText = store.ReadString(FrameSection, FocusedNodeKey, {});
    TFolderNode* focused = FindNode(TNavigatorPlace::FromStoredText(focusedText));
    // Falls back to the library node when the stored place is empty or no longer exists.
    ShowNode(focused ? focused : FLibraryNode);
}

// One file write for the whole tree, however many nodes are open.
void TFolderTreeFrame::SaveState() {
    TRegIniFile::TBatch batch(FStore);
    // Erased first, so that nodes closed since the last save drop out of the section.
    FStore.EraseSection(ExpandedNodesSection);
    SaveExpandedNodes(FLibraryNode);
    FStore.WriteString(FrameSection, FocusedNodeKey, SelectedPlace().StoredText());
    batch.Commit();
}

void TFolderTreeFrame::SaveExpandedNodes(TFolderNode* node) {
    // A collapsed node ends its branch: what lies below it is not visible anyway.
    if (!node || !vtFolders->isExpanded(FModel->IndexOf(node)))
        return;
    // The place's stored text is the key, and the value is left empty.
    FStore.WriteString(ExpandedNodesSection, PlaceOf(node).StoredText(), {});
    FModel->MakeChildren(node); // a view not laid out yet may not have asked for them
    for (const auto& child : node->Children)
        SaveExpandedNodes(child.get());
}

void TFolderTreeFrame::vtFoldersFocusChanged(const QModelIndex& ANode) {
    TFolderNode* node = FModel->NodeOf(ANode);
    if (node && OnFocusChanged)
        OnFocusChanged(node->Data);
}

void TFolderTreeFrame::vtFoldersDblClick(const QModelIndex& ANode) {
    TFolderNode* node = FModel->NodeOf(ANode);
    // Only smart group nodes open an editor on double-click, and only when an editor has been set.
    if (node && node->Data.FolderType == ftSmartGroup && SmartGroupEditor)
        EditSelectedSmartGroup(SmartGroupEditor);
}

void TFolderTreeFrame::vtFoldersContextMenu(const QPoint& APos) {
    const QModelIndex index = vtFolders->indexAt(APos);
    if (index.isValid())
        vtFolders->setCurrentIndex(index); // right-click selects
    // The menu opens after the selection moves, so it acts on the node under the cursor. On empty
    // space the current node is kept.
    if (FPopupMenu)
        FPopupMenu->popup(vtFolders->viewport()->mapToGlobal(APos));
}

void TFolderTreeFrame::btnFoldersCloseClick() {
    if (OnClosed)
        OnClosed();
}
