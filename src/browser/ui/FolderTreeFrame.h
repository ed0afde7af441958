#pragma once

#include "browser/NavigatorPlace.h"
#include "browser/NodeData.h"
#include "browser/SimilarPlace.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QModelIndex;
class QToolButton;
class QTreeView;
class TFolderTreeModel;
class TLocationIndex;
class TRegIniFile;
class TSamplesDatabase;
struct TFolderNode;

// The navigator: one tree under "Library" with every way of browsing the library,
// each node that selects samples carrying its own filter. It creates, renames and
// deletes groups, smart groups, tags and tag categories, runs searches, finds
// nodes by their navigator place and keeps the expanded and focused nodes in the
// settings file.
class TFolderTreeFrame : public QWidget {
    Q_OBJECT
public:
    using TFocusChangedEvent = std::function<void(TNodeData& FolderTreeData)>;
    // Edits a name in place; false when the user cancelled.
    using TNameEditor = std::function<bool(QString& AName)>;
    // Edits a smart group in place; false when the user cancelled.
    using TSmartGroupEditor = std::function<bool(TSmartGroup& ASmartGroup)>;

    TFolderTreeFrame(TSamplesDatabase& db, TRegIniFile& store, QWidget* owner = nullptr);
    ~TFolderTreeFrame() override;

    void Load();
    void LoadState();
    void SaveState();

    bool NewGroup(const TNameEditor& AEditor, int& GroupID, bool SelectNewNode);
    bool NewSmartGroup(const TSmartGroupEditor& AEditor);
    void NewSearch(const QString& ASearchText, TSearchScope ASearchScope);
    // Shows the place under "Library", in place of one of the same caption. The
    // last MaxSimilarPlaces of them stay, in the settings file too.
    void ShowSimilar(const TSimilarPlace& place);
    static constexpr int MaxSimilarPlaces = 8;
    // The focused node's similar place; nothing when another kind of node is focused.
    std::optional<TSimilarPlace> SelectedSimilarPlace() const;
    void DeleteSelectedGroup();
    void DeleteSelectedTag();
    void DeleteSelectedSmartGroup();
    void DeleteSelectedTagCategory();
    bool EditSelectedGroup(const TNameEditor& AEditor);
    bool EditSelectedTag(const TNameEditor& AEditor);
    bool EditSelectedSmartGroup(const TSmartGroupEditor& AEditor);
    bool EditSelectedTagCategory(const TNameEditor& AEditor);

    void Select(const TNavigatorPlace& place);
    // Selects the tag category or tag (type ftTagCategory or ftTag) with the ID.
    void SelectTagNode(TFolderType type, int id);
    TNavigatorPlace SelectedPlace() const;
    bool PlaceExists(const TNavigatorPlace& place) const;
    PNodeData Selected() const;
    bool IsFocused() const;

    // The node pop-up menu; the main window owns it.
    void SetPopupMenu(QMenu* AMenu) { FPopupMenu = AMenu; }
    // Set by the main window for a smart-group double click (the editor dialog).
    TSmartGroupEditor SmartGroupEditor;

    TFocusChangedEvent OnFocusChanged;
    std::function<void()> OnClosed;

    QTreeView* Tree() const { return vtFolders; }
    TFolderTreeModel* Model() const { return FModel; }

protected:
    // A new palette (a colour scheme switched, or the window's own arriving) recolours the caption bar.
    void changeEvent(QEvent* event) override;

private:
    void ApplyHeaderColors();
    TSamplesDatabase& FDB;
    TRegIniFile& FStore;
    TSamplesDatabase& DB() const;
    void CreateControls();

    // Appends a node; a caption must not be empty and a picture not negative.
    TFolderNode* AddChild(TFolderNode* AParent, TFolderType AFolderType, int AID, const QString& ACaption,
                          std::unique_ptr<TSmartGroup> AFilter, int AImageIndex,
                          int ASelectedImageIndex = -1);
    void MakeLocationChildren(TFolderNode& node, int entry);
    void DeleteNodeAndFocusNeighbour(TFolderNode* ANode);
    void ShowNode(TFolderNode* ANode);
    void CentreNode(const QModelIndex& AIndex);
    TNavigatorPlace PlaceOf(const TFolderNode* node) const;
    TFolderNode* FindNode(const TNavigatorPlace& place) const;
    TFolderNode* FocusedNode() const;
    TFolderNode* FocusedNodeOf(TFolderType AFolderType) const;

    void LoadLocations();
    void LoadFormats();
    void LoadChannels(TFolderNode* AFormatNode);
    void LoadBitDepths(TFolderNode* AFormatNode);
    void LoadFileTypes(TFolderNode* AFormatNode);
    void LoadSampleRates(TFolderNode* AFormatNode);
    void LoadTempos(TFolderNode* AFormatNode);
    void LoadKeys();
    void LoadCategories();
    void LoadRatings();
    void LoadHistory();
    void LoadTags();
    void LoadGroups();
    void LoadSmartGroups();
    void LoadSimilarPlaces();
    TFolderNode* AddSimilarNode(const TSimilarPlace& place);
    void SaveSimilarPlaces();
    void SaveExpandedNodes(TFolderNode* node);

    // The node's identifier is a row of the table its folder type names.
    using TRowRename = std::function<void(TSamplesDatabase&, qint64, const QString&)>;
    using TRowDelete = std::function<void(TSamplesDatabase&, qint64)>;
    bool RenameSelected(TFolderType AFolderType, const TNameEditor& AEditor, const TRowRename& ARename);
    void DeleteSelected(TFolderType AFolderType, const QString& AQuestion, const TRowDelete& ADelete);
    void CaptionChanged(TFolderNode* ANode);

    void vtFoldersFocusChanged(const QModelIndex& ANode);
    void vtFoldersDblClick(const QModelIndex& ANode);
    void vtFoldersContextMenu(const QPoint& APos);
    void btnFoldersCloseClick();

    TFolderTreeModel* FModel;
    QFrame* pnlFoldersHeader = nullptr;
    QLabel* lblFoldersHeader = nullptr;
    QToolButton* btnFoldersClose = nullptr;
    QFrame* pnlFoldersContainer = nullptr;
    QTreeView* vtFolders = nullptr;
    QMenu* FPopupMenu = nullptr;
    TFolderNode* FLibraryNode = nullptr;
    TFolderNode* FSearchResultsNode = nullptr;
    std::vector<TSimilarPlace> FSimilarPlaces;  // oldest first
    std::unique_ptr<TLocationIndex> FLocations; // of the last load
};
