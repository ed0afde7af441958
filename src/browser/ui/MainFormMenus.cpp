// The main window's menus, context menus, drop-downs and tool bars.
#include "browser/ui/MainForm.h"

#include "browser/ui/BookmarkMenu.h"
#include "browser/ui/FindSimilar.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleCommands.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleMenus.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SongControls.h"
#include "widgets/AccessKeys.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Returns the six rating actions in order, from actSetRatingTo0 up to actSetRatingTo5, so the
// ratings menu lists 0 first and 5 last.
QList<QAction*> RatingActions(const TMainForm& form) {
    QList<QAction*> actions;
    for (int rating = 0; rating <= 5; ++rating)
        actions.append(form.Action(QStringLiteral("actSetRatingTo%1").arg(rating)));
    return actions;
}

} // namespace

// Builds a menu from entries; a null entry is a separator.
QMenu* TMainForm::AddMenu(const char* name, const QString& title, const QList<QAction*>& entries) {
    // The window is the menu's parent, so the menu lives as long as the window does.
    auto* menu = new QMenu(title, this);
    menu->setObjectName(QLatin1String(name));
    // Entries keep their order. An empty list gives an empty menu, which the caller fills itself,
    // as the Edit menu does with its submenus.
    for (QAction* entry : entries)
        if (entry)
            menu->addAction(entry);
        else
            menu->addSeparator();
    return menu;
}

// Must run before CreateToolBars: the tool bars take pmRatings, pmBookmarks and FSampleMenus' tags
// drop-down from here. Each action object is looked up by name and shared, so one command can sit
// in the menu bar, a context menu and a tool bar at once.
void TMainForm::CreateMenus() {
    const auto a = [this](const char* name) { return Action(QLatin1String(name)); };
    pmRatings = AddMenu("pmRatings", QStringLiteral("Set &Rating"), RatingActions(*this));
    pmRatings->setIcon(QIcon(QStringLiteral(":/images/commands/set-rating.svg")));
    // FSampleMenus builds the group and tag submenus from the database and the sample list. The
    // same submenu objects are placed in the Edit menu and in the sample context menu.
    FSampleMenus =
        new TSampleMenus(FContext.DB, *FraSampleList, a("actAddToNewGroup"), a("actNewTagCategory"), this);
    FSampleMenus->OnGroupChosen = [this](int groupID) { FSampleCommands->AddSelectedToGroup(groupID); };
    // hadTag tells TagItemClick whether the chosen tag was already set, so the click can act on
    // that state.
    FSampleMenus->OnTagChosen = [this](int tagID, bool hadTag) { TagItemClick(tagID, hadTag); };
    FSampleMenus->OnNewTagChosen = [this](int categoryID) { NewTagItemClick(categoryID); };

    // The File menu names the rescan after where it starts: the selected folder.
    FFileMenuRescan =
        new QAction(a("actScanFromFolder")->icon(), QStringLiteral("&Rescan from selected folder"), this);
    // This is a separate action rather than actScanFromFolder itself, so the File menu can show
    // its own text while the tool bar and context menus keep theirs. Its icon and status tip are
    // copied, and triggering it triggers the shared action, so only that action's handler does the
    // work.
    FFileMenuRescan->setObjectName(QStringLiteral("mnuFileScanFromFolder"));
    FFileMenuRescan->setStatusTip(a("actScanFromFolder")->statusTip());
    connect(FFileMenuRescan, &QAction::triggered, a("actScanFromFolder"), &QAction::trigger);

    // Each nullptr in the list becomes a separator.
    QMenu* file = AddMenu("mnuFile", QStringLiteral("&File"),
                          {a("actNewGroup"), a("actNewSmartGroup"), nullptr, a("actScan"), FFileMenuRescan,
                           a("actPurgeSamples"), nullptr, a("actLocateInNavigator"), a("actShowInExplorer"),
                           a("actCopyPathToClipboard"), a("actLaunchAssociatedApp"), a("actProperties"),
                           nullptr, a("actExit")});
    // Created empty because AddMenu only takes actions; the submenus are added one by one below.
    QMenu* edit = AddMenu("mnuEdit", QStringLiteral("&Edit"), {});
    edit->addMenu(FSampleMenus->AddToGroupMenu());
    edit->addAction(a("actDeleteFromGroup"));
    edit->addSeparator();
    edit->addMenu(pmRatings);
    edit->addMenu(FSampleMenus->SetTagsMenu());
    // Reset runs each time the Edit menu is about to open, the same hook the sample context menu
    // uses.
    connect(edit, &QMenu::aboutToShow, FSampleMenus, &TSampleMenus::Reset);
    // The trailing nullptr puts a separator between the view toggles and the song controls submenu
    // added next.
    QMenu* view = AddMenu(
        "mnuView", QStringLiteral("&View"),
        {actToggleFolders, actToggleWaveform, actWaveformsBySound, nullptr, actToggleMiniMode, nullptr});
    view->addMenu(FraSamplePreview->SongControls()->Menu());
    QMenu* play =
        AddMenu("mnuPlay", QStringLiteral("&Play"), {actPlay, actStop, actLoop, nullptr, actAutoPreview});
    // The menu-bar menu and the pmBookmarks drop-down start with the same two commands and a
    // separator. TBookmarkMenus then adds the bookmarks themselves to both, below that separator.
    QMenu* bookmarks = AddMenu("mnuBookmarks", QStringLiteral("&Bookmarks"),
                               {a("actAddBookmark"), a("actEditBookmarks"), nullptr});
    pmBookmarks = AddMenu("pmBookmarks", QStringLiteral("Bookmarks"),
                          {a("actAddBookmark"), a("actEditBookmarks"), nullptr});
    QMenu* tools =
        AddMenu("mnuTools", QStringLiteral("&Tools"),
                {a("actFindDuplicates"), nullptr, a("actFileTypes"), a("actScreenSizeVideo"), nullptr,
                 a("actAnalyseLibrary"), a("actPauseAnalysis"), nullptr, a("actOptions")});
    QMenu* help =
        AddMenu("mnuHelp", QStringLiteral("&Help"), {a("actHelp"), a("actWebSite"), nullptr, a("actAbout")});
    // The menu bar shows the menus in this list's order.
    for (QMenu* menu : {file, edit, view, play, bookmarks, tools, help})
        menuBar()->addMenu(menu);
    // Play, Bookmarks and Help are left out, so SetFullModeEntriesVisible hides only File, Edit,
    // View and Tools.
    FFullModeMenus = {file, edit, view, tools};

    FBookmarkMenus = new TBookmarkMenus(FContext.DB, *FraFolderTree, this);
    FBookmarkMenus->AddMenu(bookmarks);
    FBookmarkMenus->AddMenu(pmBookmarks);
    // Called before the access-key loop, so that findChildren also finds the context menus and the
    // loop covers them.
    CreateContextMenus();
    // The commands carry access keys of their own; what is filled in from the
    // library (groups, tags, bookmarks, columns) is given one as its menu opens.
    for (QMenu* menu : findChildren<QMenu*>())
        KeepAccessKeys(*menu);
}

// Relies on FSampleMenus and pmRatings, which CreateMenus sets up just before calling this.
void TMainForm::CreateContextMenus() {
    const auto a = [this](const char* name) { return Action(QLatin1String(name)); };
    // An empty title is enough, since this menu only pops up over rows.
    pmSamples = AddMenu("pmSamples", {}, {actPlay, actStop, nullptr});
    pmSamples->addMenu(FSampleMenus->AddToGroupMenu());
    pmSamples->addAction(a("actDeleteFromGroup"));
    // The same QMenu object as in the Edit menu and the ratings drop-downs.
    pmSamples->addMenu(pmRatings);
    pmSamples->addMenu(FSampleMenus->SetTagsMenu());
    pmSamples->addSeparator();
    pmSamples->addActions({a("actScanFromFolder"), a("actAnalyse"), a("actLocateInNavigator"),
                           a("actShowInExplorer"), a("actCopyPathToClipboard"), a("actLaunchAssociatedApp"),
                           a("actProperties")});
    pmSamples->addSeparator();
    pmSamples->addAction(FFindSimilar->FindAction());
    // This submenu belongs only to the sample context menu; it holds the two options that shape
    // the find-similar search.
    QMenu* similarOptions = pmSamples->addMenu(QStringLiteral("Simil&ar Options"));
    similarOptions->setObjectName(QStringLiteral("pmSimilarOptions"));
    similarOptions->addActions({FFindSimilar->SameCategoryAction(), FFindSimilar->OtherFoldersAction()});
    pmSamples->setDefaultAction(actPlay);
    connect(pmSamples, &QMenu::aboutToShow, FSampleMenus, &TSampleMenus::Reset);
    FraSampleList->SetRowPopupMenu(pmSamples);

    // The full navigator menu, kept in order with separators as nullptr. pmFoldersPopup rebuilds
    // the shown menu from this list every time it opens.
    FNavigatorEntries = {a("actScanFromFolder"),
                         a("actAnalyseFolder"),
                         a("actFindDuplicatesInFolder"),
                         nullptr,
                         a("actNewGroup"),
                         a("actNewSmartGroup"),
                         a("actNewTagCategory"),
                         a("actNewTag"),
                         nullptr,
                         a("actEditGroup"),
                         a("actEditSmartGroup"),
                         a("actRenameTagCategory"),
                         a("actRenameTag"),
                         a("actDeleteGroup"),
                         a("actDeleteSmartGroup"),
                         a("actDeleteTagCategory"),
                         a("actDeleteTag"),
                         nullptr,
                         a("actExportSampleFilenames"),
                         a("actAddBookmark")};
    pmFolders = AddMenu("pmFolders", {}, FNavigatorEntries);
    // Each opening first refills the menu for the selected node.
    connect(pmFolders, &QMenu::aboutToShow, this, &TMainForm::pmFoldersPopup);
    FraFolderTree->SetPopupMenu(pmFolders);
}

// node stays empty when nothing is selected in the tree. NavigatorMenuShows then decides each
// entry for that case too.
void TMainForm::pmFoldersPopup() {
    std::optional<TFolderType> node;
    if (const PNodeData data = FraFolderTree->Selected())
        node = data->FolderType;
    // The menu is filled anew with what the node offers: its commands are shared
    // with the menu bar and the tool bar, where hiding them would hide them too.
    pmFolders->clear();
    // Separators are always added back, whatever their sections show. Entries keep the order they
    // have in FNavigatorEntries.
    for (QAction* entry : FNavigatorEntries)
        if (!entry)
            pmFolders->addSeparator();
        else if (NavigatorMenuShows(entry->objectName(), node))
            pmFolders->addAction(entry);
}

// Builds a button with no parent; addWidget on a tool bar takes it over. With InstantPopup a click
// opens the menu at once, since the button has no action of its own. The picture "set-rating"
// becomes ":/images/commands/set-rating.svg". The hint serves as both the tool tip and the
// accessible name.
QToolButton* TMainForm::DropDownButton(const char* name, QMenu* menu, const char* picture,
                                       const QString& hint) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(QIcon(QStringLiteral(":/images/commands/%1.svg").arg(QLatin1String(picture))));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

// CreateSearchBox adds its widgets to MainToolBar at the point of the call, so where that call
// sits sets where the search box appears. The mini tool bar is built last and starts hidden.
void TMainForm::CreateToolBars() {
    const auto a = [this](const char* name) { return Action(QLatin1String(name)); };
    MainToolBar = addToolBar(QStringLiteral("Main"));
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    MainToolBar->setMovable(false);
    MainToolBar->setIconSize(QSize(24, 24));
    MainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MainToolBar->addActions({a("actNewGroup"), a("actNewSmartGroup")});
    MainToolBar->addSeparator();
    MainToolBar->addActions({a("actScan"), a("actScanFromFolder")});
    MainToolBar->addSeparator();
    // Both buttons are built first but added after the bookmarks button, so the bar reads
    // bookmarks, ratings, tags.
    QToolButton* ratings =
        DropDownButton("btnRatings", pmRatings, "set-rating", QStringLiteral("Set sample rating"));
    QToolButton* tags =
        DropDownButton("btnTags", FSampleMenus->TagsDropDown(), "set-tags", QStringLiteral("Set tags"));
    MainToolBar->addWidget(
        DropDownButton("btnBookmarks", pmBookmarks, "bookmark", QStringLiteral("Bookmarks")));
    MainToolBar->addWidget(ratings);
    MainToolBar->addWidget(tags);
    // FSampleDropDowns collects the drop-downs for rating and tagging samples; the bookmarks
    // buttons are never added to it.
    FSampleDropDowns += {ratings, tags};
    MainToolBar->addActions({a("actProperties"), a("actLaunchAssociatedApp")});
    MainToolBar->addSeparator();
    MainToolBar->addActions({actToggleFolders, actToggleWaveform});
    MainToolBar->addSeparator();
    MainToolBar->addActions({actPlay, actStop, actLoop, actAutoPreview});
    MainToolBar->addSeparator();
    MainToolBar->addAction(a("actOptions"));
    MainToolBar->addSeparator();
    CreateSearchBox();
    MainToolBar->addSeparator();
    MainToolBar->addAction(actToggleMiniMode);
    CreateMiniToolBar();
}

// Needs MainToolBar to exist already, and adds the caption, box, scope list and Go button in that
// order.
void TMainForm::CreateSearchBox() {
    auto* caption = new QLabel(QStringLiteral(" Find:  "));
    MainToolBar->addWidget(caption);
    edtSearch = new QLineEdit;
    caption->setBuddy(edtSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    // Narrow enough that the whole tool bar fits a laptop screen's window.
    edtSearch->setMinimumWidth(90);
    edtSearch->setMaximumWidth(200);
    MainToolBar->addWidget(edtSearch);
    MainToolBar->addWidget(new QLabel(QStringLiteral(" in ")));
    cbbSearchScope = new QComboBox;
    cbbSearchScope->setObjectName(QStringLiteral("cbbSearchScope"));
    // Item order sets the index: 0 is "Any text column", 3 is "Comment".
    cbbSearchScope->addItems({QStringLiteral("Any text column"), QStringLiteral("Name"),
                              QStringLiteral("Path"), QStringLiteral("Comment")});
    MainToolBar->addWidget(cbbSearchScope);
    btnGo = new QToolButton;
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setText(QStringLiteral("Go"));
    MainToolBar->addWidget(btnGo);
    // Return in the box and the Go button both search; they differ only in the flag passed to
    // Search.
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Search(true); });
    connect(btnGo, &QToolButton::clicked, this, [this] { Search(false); });
}

// Uses half the main bar's icon size (16 against 24). It shares pmBookmarks and pmRatings with the
// menus and the main bar, and stays hidden until something shows it.
void TMainForm::CreateMiniToolBar() {
    ToolbarMini = addToolBar(QStringLiteral("Mini"));
    ToolbarMini->setObjectName(QStringLiteral("ToolbarMini"));
    ToolbarMini->setMovable(false);
    ToolbarMini->setIconSize(QSize(16, 16));
    ToolbarMini->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolbarMini->addWidget(
        DropDownButton("btnMiniBookmarks", pmBookmarks, "bookmark", QStringLiteral("Bookmarks")));
    QToolButton* ratings =
        DropDownButton("btnMiniRatings", pmRatings, "set-rating", QStringLiteral("Set sample rating"));
    ToolbarMini->addWidget(ratings);
    // Added to the same list as the main bar's ratings button, so all three sample drop-downs are
    // gathered in FSampleDropDowns.
    FSampleDropDowns.append(ratings);
    ToolbarMini->addAction(Action(QStringLiteral("actProperties")));
    ToolbarMini->addSeparator();
    ToolbarMini->addActions({actPlay, actStop, actLoop, actAutoPreview});
    ToolbarMini->addSeparator();
    ToolbarMini->addAction(actToggleMiniMode);
    ToolbarMini->hide();
}

// Only the menus' entries in the bar are hidden; the menus themselves stay alive. The two bookmark
// actions are shared, so hiding them also hides them in both bookmark menus and in the navigator
// menu. pmFoldersPopup adds the action back, but visibility belongs to the action, so it stays
// hidden.
void TMainForm::SetFullModeEntriesVisible(bool visible) {
    for (QMenu* menu : FFullModeMenus)
        menu->menuAction()->setVisible(visible);
    Action(QStringLiteral("actAddBookmark"))->setVisible(visible);
    Action(QStringLiteral("actEditBookmarks"))->setVisible(visible);
}
