/*
 * Tests the main window's commands against a library of three samples, Hat, Kick and Snare, stored
 * in a Drums folder under FDir. The checks cover which entries each menu holds and their order,
 * shortcuts and icons, access keys, how the navigator menu changes with the node, and that the
 * toolbar stays put while that menu is open. Further tests cover rating, read-only mode, groups,
 * tags, bookmarks, exporting, launching an editor, locating a sample and analysis. Message-box and
 * file-dialog recorders and WhenModal answer every dialog in advance, so a command runs to its end
 * without a user. Most tests call UpdateActions after changing the selection or node, so that
 * enabled states match the new context.
 */
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "browser/ui/AddOrRemoveTagForm.h"
#include "browser/ui/BookmarkMenu.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/NameForms.h"
#include "browser/ui/SampleCommands.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "browser/ui/SampleMenus.h"
#include "core/AppSettings.h"
#include "db/SampleDB.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalDriver.h"
#include "widgets/AccessKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

class MainFormCommandsTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        // Samples are added in name order, so FIDs[i] is also list row i: 0 Hat, 1 Kick, 2 Snare.
        for (const char* name : {"Hat", "Kick", "Snare"}) {
            TTestSample sample;
            sample.Name = QLatin1String(name);
            sample.Path = FDir.path() + QStringLiteral("/Drums/");
            FIDs.append(AddSample(sample));
        }
        DM->AppSettings->SetFirstScanCompleted(true);
        // The window opens only after the samples exist, so its list holds all three.
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    }
    void TearDown() override {
        FForm.reset();
        TBrowseTest::TearDown();
    }
    QAction* Action(const char* name) const { return FForm->Action(QLatin1String(name)); }
    // Selects list rows (in name order: Hat, Kick, Snare), the first one focused.
    void Select(const QList<int>& rows) {
        auto* list = FForm->SampleList()->List();
        // The old selection is cleared first so that only the given rows end up selected.
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves focus to the first given row without changing the selection. For an empty
        // list, value(0) returns 0, so row 0 gets focus.
        list->selectionModel()->setCurrentIndex(list->model()->index(rows.value(0), 0),
                                                QItemSelectionModel::NoUpdate);
    }
    int Rating(qint64 id) {
        // Reads the rating straight from the database, bypassing whatever the list has cached.
        return int(QueryInt(QStringLiteral("SELECT Rating FROM Sample WHERE ID = %1").arg(id)));
    }
    QStringList Captions(const QMenu* menu) const {
        QStringList captions;
        for (const QAction* action : menu->actions())
            captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return captions;
    }
    QStringList VisibleNavigatorEntries() {
        // The popup handler runs first so that each entry's visibility reflects the selected node.
        // The helper returns object names, which do not change when captions do.
        FForm->pmFoldersPopup();
        QStringList names;
        for (const QAction* action : FForm->FoldersMenu()->actions())
            if (!action->isSeparator() && action->isVisible())
                names.append(action->objectName());
        return names;
    }
    // Groups().Add returns an ID object, and its Value() is used as a plain int in SQL and in
    // GroupId.
    int AddGroup(const QString& name) { return int(DM->DB->Groups().Add(name).Value()); }

    QList<qint64> FIDs;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(MainFormCommandsTest, MenusHoldTheirEntriesInOrder) {
    auto* file = FForm->findChild<QMenu*>(QStringLiteral("mnuFile"));
    EXPECT_EQ(Captions(file), QStringList({"New &Group...", "New &Smart Group...", "-", "S&can for Samples",
                                           "&Rescan from selected folder", "&Purge obsolete samples...", "-",
                                           "&Locate in Library Navigator", "Show in &File Manager",
                                           "C&opy sample path to Clipboard", "Launch associated &editor",
                                           "Propert&ies...", "-", "E&xit"}));
    EXPECT_EQ(Captions(FForm->findChild<QMenu*>(QStringLiteral("mnuEdit"))),
              QStringList({"Add to &Group", "Re&move from Group", "-", "Set &Rating", "Set &Tags"}));
    EXPECT_EQ(Captions(FForm->findChild<QMenu*>(QStringLiteral("mnuTools"))),
              QStringList({"Find &Duplicates...", "-", "File &types...", "Set screen si&ze for video", "-",
                           "Analyse the &Library", "Pa&use Analysis", "-", "&Options..."}));
    EXPECT_EQ(Captions(FForm->findChild<QMenu*>(QStringLiteral("mnuHelp"))),
              QStringList({"Crateon &Help", "Crateon &Web Site", "-", "&About Crateon"}));
    EXPECT_EQ(
        Captions(FForm->SamplesMenu()),
        QStringList({"&Play", "&Stop", "-", "Add to &Group", "Re&move from Group", "Set &Rating", "Set &Tags",
                     "-", "Resca&n from here", "Anal&yse", "&Locate in Library Navigator",
                     "Show in &File Manager", "C&opy sample path to Clipboard", "Launch associated &editor",
                     "Propert&ies...", "-", "Fin&d Similar", "Simil&ar Options"}));
    // Play is the default action, run when a sample row is activated.
    EXPECT_EQ(FForm->SamplesMenu()->defaultAction(), Action("actPlay"));
    EXPECT_FALSE(Action("actScreenSizeVideo")->isVisible());
    EXPECT_EQ(Action("actScan")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Action("actProperties")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Return));
    // Every action whose object name starts with "act" must carry an icon.
    for (QAction* action : FForm->findChildren<QAction*>()) {
        if (action->objectName().startsWith(QLatin1String("act"))) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }
}

// The navigator's menu shares its commands with the tool bar and the menu bar:
// while it is open for any node, they keep their buttons and places there.
TEST_F(MainFormCommandsTest, TheNavigatorMenuLeavesTheToolBarAsItIs) {
    // A group is added so that the Groups\Kicks node exists.
    AddGroup(QStringLiteral("Kicks"));
    FForm->ReloadNavigator();
    FForm->show();
    auto* toolBar = FForm->findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    // Posted events are flushed first so layout changes land. Each visible button is then recorded
    // as name@x, so a button that is hidden or moved shows up as a difference.
    const auto buttons = [toolBar] {
        QCoreApplication::sendPostedEvents();
        QStringList shown;
        for (QAction* action : toolBar->actions())
            if (const QWidget* button = toolBar->widgetForAction(action); button && button->isVisible())
                shown.append(QStringLiteral("%1@%2").arg(action->objectName()).arg(button->x()));
        return shown;
    };
    const QStringList before = buttons();
    ASSERT_FALSE(before.isEmpty());
    for (const char* path : {"Library\\Groups\\Kicks", "Library\\Tags", "Library\\Format\\Channels",
                             "Library\\Smart Groups", "Library\\Locations"}) {
        // Each node kind fills the shared menu with a different set of commands.
        FForm->FolderTree()->Select(TNavigatorPlace::FromStoredText(QLatin1String(path)));
        QWidget* tree = FForm->FolderTree();
        FForm->FoldersMenu()->popup(tree->mapToGlobal(tree->rect().center()));
        EXPECT_FALSE(FForm->FoldersMenu()->actions().isEmpty()) << path;
        EXPECT_EQ(buttons(), before) << path;
        // The menu is hidden before the next node, just as the user closing it would.
        FForm->FoldersMenu()->hide();
    }
}

// Every entry of every menu of the window, and every menu, can be chosen from
// the keyboard: each has an access key that no other entry of its menu has.
TEST_F(MainFormCommandsTest, EveryMenuEntryHasAnAccessKeyOfItsOwn) {
    // Groups, including one whose name holds "&", tags and a bookmark give the submenus real
    // entries to check.
    AddGroup(QStringLiteral("Kicks"));
    AddGroup(QStringLiteral("Drum & Bass"));
    const TagCategoryId genre = DM->DB->Tags().AddCategory(QStringLiteral("Genre"));
    DM->DB->Tags().Add(genre, QStringLiteral("House"));
    DM->DB->Tags().Add(genre, QStringLiteral("Hip-Hop"));
    DM->DB->Bookmarks().Add({{}, QStringLiteral("Stars"), QStringLiteral("Library\\Rating\\5 stars"), 1});
    FForm->ReloadNavigator();
    FForm->RebuildBookmarkMenus();
    FForm->show();
    // Selecting a sample makes the sample menus fill as they do when in use.
    Select({0});
    FForm->UpdateActions();
    QStringList faults;
    // Walks a menu and, recursively, its submenus. Each visible, non-separator entry must have an
    // access key that no earlier entry in the same menu has. The failure text records the path as
    // "menu > entry".
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& where) {
        menu->popup(FForm->geometry().center()); // fills the menu as the user's click does
        QMap<QChar, QString> keys;
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator() || !entry->isVisible())
                continue;
            const QString place = where + QStringLiteral(" > ") + entry->text();
            const QChar key = AccessKey(entry->text());
            if (key.isNull())
                faults.append(place + QStringLiteral(": no access key"));
            else if (keys.contains(key))
                faults.append(place + QStringLiteral(": same key as ") + keys[key]);
            keys.insert(key, entry->text());
            if (QMenu* submenu = entry->menu())
                walk(submenu, place);
        }
        menu->hide();
    };
    // The menu bar titles follow the same rule among themselves.
    QMap<QChar, QString> bar;
    for (QAction* title : FForm->menuBar()->actions()) {
        EXPECT_FALSE(AccessKey(title->text()).isNull()) << title->text().toStdString();
        EXPECT_FALSE(bar.contains(AccessKey(title->text()))) << title->text().toStdString();
        bar.insert(AccessKey(title->text()), title->text());
        walk(title->menu(), title->text());
    }
    // Popup menus that are not on the menu bar are found by object name and walked separately.
    for (const char* name : {"pmSamples", "pmRatings", "pmBookmarks"})
        walk(FForm->findChild<QMenu*>(QLatin1String(name)), QLatin1String(name));
    walk(FForm->SampleMenus().TagsDropDown(), QStringLiteral("tags button"));
    // The columns popup handler fills its menu, so it runs before the walk.
    FForm->SampleList()->pmColumnsPopup();
    walk(FForm->SampleList()->ColumnsMenu(), QStringLiteral("columns"));
    // The navigator menu changes with the node, so it is walked once for each kind of node.
    for (const char* path : {"Library\\Groups\\Kicks", "Library\\Tags\\Genre", "Library\\Tags\\Genre\\House",
                             "Library\\Smart Groups", "Library\\Rating\\5 stars"}) {
        FForm->FolderTree()->Select(TNavigatorPlace::FromStoredText(QLatin1String(path)));
        FForm->UpdateActions();
        walk(FForm->FoldersMenu(), QLatin1String(path));
    }
    // Faults are collected rather than asserted one by one, so a single run reports every clash.
    EXPECT_EQ(faults, QStringList());
}

TEST_F(MainFormCommandsTest, NavigatorMenuFollowsTheFocusedNode) {
    AddGroup(QStringLiteral("Kicks"));
    FForm->ReloadNavigator();
    FForm->FolderTree()->Select(Place("Library\\Groups\\Kicks"));
    EXPECT_EQ(VisibleNavigatorEntries(), QStringList({"actNewGroup", "actEditGroup", "actDeleteGroup",
                                                      "actExportSampleFilenames", "actAddBookmark"}));
    // Builds the place of the Drums folder from the Locations root "/" plus FDir's path segments.
    // For FDir /tmp/x the steps are the root's, then "tmp", "x", and finally "Drums".
    const TNavigatorPlace drums =
        TNavigatorPlace(Place("Library\\Locations\\/").Steps() + FDir.path().mid(1).split(QLatin1Char('/')))
            .Child(QStringLiteral("Drums"));
    FForm->FolderTree()->Select(drums);
    // Guards the menu check below: if that node does not exist, the entry list would belong to
    // some other node.
    ASSERT_EQ(FForm->FolderTree()->SelectedPlace(), drums);
    EXPECT_EQ(VisibleNavigatorEntries(), QStringList({"actScanFromFolder", "actAnalyseFolder",
                                                      "actFindDuplicatesInFolder", "actAddBookmark"}));
    FForm->UpdateActions();
    EXPECT_TRUE(Action("actScanFromFolder")->isEnabled());
    EXPECT_TRUE(Action("actFindDuplicatesInFolder")->isEnabled());
    // The File menu's own Rescan entry follows the same state as the navigator's command.
    EXPECT_TRUE(FForm->findChild<QAction*>(QStringLiteral("mnuFileScanFromFolder"))->isEnabled());
    Select({0});
    FForm->UpdateActions();
    EXPECT_FALSE(Action("actLocateInNavigator")->isEnabled()); // already at its location
}

TEST_F(MainFormCommandsTest, RatingShortcutRatesEverySelectedSampleInOneGo) {
    FForm->show();
    // The window must be active before a key click can reach the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    Select({0, 2});
    FForm->UpdateActions();
    // Ctrl+3 with rows 0 and 2 selected rates Hat and Snare 3 and leaves Kick at 0.
    QTest::keyClick(FForm->SampleList()->List(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Rating(FIDs[0]), 3);
    EXPECT_EQ(Rating(FIDs[1]), 0);
    EXPECT_EQ(Rating(FIDs[2]), 3);
    EXPECT_EQ(FForm->SampleList()->FocusedSample()->Rating, 3); // the list reads the new value, no reload
}

// A library that can only be read keeps every command that writes disabled, and
// says why in their tooltips and in the status bar; reading and playing go on.
TEST_F(MainFormCommandsTest, AReadOnlyLibraryDisablesTheCommandsThatWriteAndSaysWhy) {
    const QString reason = QStringLiteral("database is locked, held by other (1234)");
    const QString why = QStringLiteral("The library can only be read: ") + reason;
    // The database turns read-only first, and only then is the window rebuilt, so it starts up in
    // read-only mode.
    DM->DB->SetReadOnly(reason);
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    Select({0, 2});
    FForm->UpdateActions();
    // Each command that writes is disabled, and its tooltip gives the reason.
    for (const char* name : {"actScan", "actPurgeSamples", "actFileTypes", "actNewGroup", "actNewSmartGroup",
                             "actNewTagCategory", "actSetRatingTo3", "actAddToNewGroup"}) {
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
        EXPECT_EQ(Action(name)->toolTip(), why) << name;
    }
    // Playing, options and adding a bookmark stay enabled.
    for (const char* name : {"actPlay", "actStop", "actOptions", "actAddBookmark"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    const auto* status = FForm->findChild<QLabel*>(QStringLiteral("lblReadOnly"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), why);
    EXPECT_TRUE(status->isVisible());
    // The rating shortcut is pressed anyway, and nothing is written.
    QTest::keyClick(FForm->SampleList()->List(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Rating(FIDs[0]), 0);
}

TEST_F(MainFormCommandsTest, AddToGroupMenuDisablesTheGroupsOfTheOneSelectedSample) {
    const int kicks = AddGroup(QStringLiteral("Kicks"));
    AddGroup(QStringLiteral("Loops"));
    // Kick, at row 1, is put into Kicks.
    DM->DB->Groups().AddSample(GroupId(kicks), SampleId(FIDs[1]));
    // Rebuilds the Add to Group menu for the current selection. Each entry is listed with "(off)"
    // appended when it is disabled.
    const auto entries = [this] {
        FForm->UpdateActions();
        FForm->SampleMenus().Reset();
        FForm->SampleMenus().FillGroupsMenu();
        QStringList states;
        for (const QAction* action : FForm->SampleMenus().AddToGroupMenu()->actions())
            if (!action->isSeparator())
                states.append(action->text() + (action->isEnabled() ? "" : " (off)"));
        return states;
    };
    Select({1});
    // With only Kick selected, Kicks is disabled because Kick is already in it.
    EXPECT_EQ(entries(), QStringList({"&New Group...", "Kicks (off)", "Loops"}));
    Select({0, 1});
    // Once Hat is selected too, Kicks is enabled again, since not every selected sample is in it.
    EXPECT_EQ(entries(), QStringList({"&New Group...", "Kicks", "Loops"}));
    // Index 2 of the raw actions is Kicks, coming after New Group and a separator.
    FForm->SampleMenus().AddToGroupMenu()->actions().at(2)->trigger();
    // Kicks again: the sample already in it stays in once, the other joins.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleGroupSample")), 2);
    EXPECT_EQ(
        QueryInt(
            QStringLiteral("SELECT COUNT(*) FROM SampleGroupSample WHERE SampleGroupID = %1").arg(kicks)),
        2);
}

TEST_F(MainFormCommandsTest, RemoveFromGroupAsksAndReloadsTheGroup) {
    const int kicks = AddGroup(QStringLiteral("Kicks"));
    for (qint64 id : FIDs)
        DM->DB->Groups().AddSample(GroupId(kicks), SampleId(id));
    FForm->ReloadNavigator();
    FForm->FolderTree()->Select(Place("Library\\Groups\\Kicks"));
    Select({0, 1});
    FForm->UpdateActions();
    // The recorder answers the first question No and the second Yes.
    TMessageBoxRecorder boxes({false, true});
    Action("actDeleteFromGroup")->trigger();
    EXPECT_EQ(FForm->SampleList()->Count(), 3); // No
    Action("actDeleteFromGroup")->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              QStringLiteral("Are you sure you want to remove the selected samples from this Group?"));
    // After the Yes, the two selected samples leave the group, so the reloaded list shows one.
    EXPECT_EQ(FForm->SampleList()->Count(), 1);
}

TEST_F(MainFormCommandsTest, TagsSwitchForOneSampleAndAskForSeveral) {
    // Hat is given the House tag in category "A Studio".
    const TagCategoryId category = DM->DB->Tags().AddCategory(QStringLiteral("A Studio"));
    const TagId house = DM->DB->Tags().Add(category, QStringLiteral("House"));
    DM->DB->Tags().AddSampleTag(SampleId(FIDs[0]), house);
    // Rebuilds the Set Tags menu, opens the submenu at index 2, fires aboutToShow so it fills, and
    // returns its entry at index 2, which is House.
    const auto houseEntry = [this] {
        FForm->SampleMenus().Reset();
        QMenu* tags = FForm->SampleMenus().SetTagsMenu();
        FForm->SampleMenus().FillTagCategoriesMenu(tags);
        QMenu* genre = tags->actions().at(2)->menu();
        Q_EMIT genre->aboutToShow();
        return genre->actions().at(2);
    };
    const auto tagged = [&] {
        return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleTag WHERE TagID = %1").arg(house.Value()));
    };
    Select({0});
    QAction* entry = houseEntry();
    EXPECT_EQ(entry->text(), QStringLiteral("House"));
    EXPECT_TRUE(entry->isChecked());
    entry->trigger(); // one sample carrying the tag: it goes
    EXPECT_EQ(tagged(), 0);

    // With several samples selected, the entry asks through a form rather than switching the tag.
    // Add tags all three, and Cancel leaves the count at three.
    Select({0, 1, 2});
    WhenModal<TAddOrRemoveTagForm>([](TAddOrRemoveTagForm* form) { form->btnAdd->click(); });
    houseEntry()->trigger();
    EXPECT_EQ(tagged(), 3);
    WhenModal<TAddOrRemoveTagForm>([](TAddOrRemoveTagForm* form) { form->btnCancel->click(); });
    houseEntry()->trigger();
    EXPECT_EQ(tagged(), 3);
}

// A tag category or tag made in the navigator is where the navigator then is.
TEST_F(MainFormCommandsTest, ANewTagCategoryAndANewTagAreSelected) {
    const struct {
        const char* Command;
        const char* Name;
        const char* Selected;
    } steps[] = {
        {"actNewTagCategory", "Texture", "Library\\Tags\\Texture"},
        {"actNewTag", "Grainy", "Library\\Tags\\Texture\\Grainy"},
        {"actNewTag", "Airy", "Library\\Tags\\Texture\\Airy"},
    };
    for (const auto& s : steps) {
        // The answer is set up before the trigger, because the form is modal and blocks the
        // trigger until it closes.
        WhenModal<TNameForm>([&s](TNameForm* form) {
            form->edtName->setText(QLatin1String(s.Name));
            form->accept();
        });
        // Refreshing the actions after each step enables New Tag once a category node is selected.
        FForm->UpdateActions();
        Action(s.Command)->trigger();
        EXPECT_EQ(FForm->FolderTree()->SelectedPlace(),
                  TNavigatorPlace::FromStoredText(QLatin1String(s.Selected)))
            << s.Name;
    }
}

TEST_F(MainFormCommandsTest, BookmarkMenusCarryAltKeysAndAGoneDestinationIsTold) {
    // Bookmarks 1 to 9 take Alt plus their digit, the tenth takes Alt+0, and any later one has no
    // shortcut.
    EXPECT_EQ(BookmarkShortcut(3), QKeySequence(Qt::ALT | Qt::Key_3));
    EXPECT_EQ(BookmarkShortcut(10), QKeySequence(Qt::ALT | Qt::Key_0));
    EXPECT_TRUE(BookmarkShortcut(11).isEmpty());
    FForm->UpdateActions();
    // With no bookmarks there is nothing to edit, so Edit Bookmarks is disabled.
    EXPECT_FALSE(Action("actEditBookmarks")->isEnabled());

    // "Stars" and "Gone" as an earlier version stored them, joined by "\".
    DM->DB->Bookmarks().Add({{}, QStringLiteral("Stars"), QStringLiteral("Library\\Rating\\5 stars"), 1});
    // "Gone" points to a group that is never created.
    DM->DB->Bookmarks().Add({{}, QStringLiteral("Gone"), QStringLiteral("Library\\Groups\\Deleted"), 2});
    // A group named "AC\DC" puts a backslash inside a single step. Its bookmark is therefore saved
    // through StoredText, not as a joined string.
    AddGroup(QStringLiteral("AC\\DC"));
    FForm->ReloadNavigator();
    const TNavigatorPlace acdc = Place("Library\\Groups").Child(QStringLiteral("AC\\DC"));
    DM->DB->Bookmarks().Add({{}, QStringLiteral("Rock"), acdc.StoredText(), 3});
    FForm->RebuildBookmarkMenus();
    FForm->UpdateActions();
    EXPECT_TRUE(Action("actEditBookmarks")->isEnabled());
    auto* menu = FForm->findChild<QMenu*>(QStringLiteral("mnuBookmarks"));
    EXPECT_EQ(Captions(menu),
              QStringList({"Add &Bookmark", "&Edit Bookmarks", "-", "Stars", "Gone", "Rock"}));
    // The popup bookmark menu mirrors the bar menu entry for entry.
    EXPECT_EQ(Captions(FForm->findChild<QMenu*>(QStringLiteral("pmBookmarks"))), Captions(menu));
    // The status tip shows the destination's display text, with the backslash still in the name.
    EXPECT_EQ(menu->actions().at(5)->statusTip(), QStringLiteral("Library\\Groups\\AC\\DC"));
    menu->actions().at(5)->trigger();
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), acdc);
    menu->actions().at(3)->trigger();
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), Place("Library\\Rating\\5 stars"));
    TMessageBoxRecorder boxes;
    // Following "Gone" reports that the destination is missing and leaves the selection on the
    // previous node.
    menu->actions().at(4)->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("The destination for this bookmark no longer exists."));
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), Place("Library\\Rating\\5 stars"));
}

TEST_F(MainFormCommandsTest, ExportAsksBeforeOverwritingAndTellsWhenItCannotWrite) {
    AddGroup(QStringLiteral("Kicks"));
    FForm->ReloadNavigator();
    FForm->FolderTree()->Select(Place("Library\\Groups\\Kicks"));
    const QString existing = FDir.filePath(QStringLiteral("out/list.txt"));
    QDir().mkpath(FDir.filePath(QStringLiteral("out")));
    // An existing file is picked and the overwrite question is answered No. The file keeps its
    // contents, yet the folder is still remembered as the last export folder.
    WriteWholeFile(existing, "keep me");
    TFileDialogRecorder picker({existing});
    TMessageBoxRecorder boxes({false});
    Action("actExportSampleFilenames")->trigger();
    EXPECT_EQ(ReadWholeFile(existing), QByteArray("keep me"));
    EXPECT_EQ(DM->AppSettings->LastExportDirectory(), FDir.filePath(QStringLiteral("out")));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(picker.Requests().at(0).Kind, TFileDialogKind::SaveFile);

    // A file in a folder that does not exist cannot be written, and that is reported as an error
    // box.
    picker.Answer(FDir.filePath(QStringLiteral("missing/list.txt")));
    boxes.Clear();
    Action("actExportSampleFilenames")->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(QStringLiteral("Unable to write the sample filenames to ")));
}

// The picker opens at a file name in a folder that exists: a remembered folder
// that is gone must not be offered as the name of the file.
TEST_F(MainFormCommandsTest, ExportOffersSamplesTxtInAFolderThatExists) {
    AddGroup(QStringLiteral("Kicks"));
    FForm->ReloadNavigator();
    FForm->FolderTree()->Select(TNavigatorPlace::FromStoredText(QStringLiteral("Library\\Groups\\Kicks")));
    FForm->UpdateActions();
    const QString kept = FDir.filePath(QStringLiteral("exports"));
    QDir().mkpath(kept);
    // A folder that still exists is offered with Samples.txt inside it. A folder that is gone, or
    // none at all, must still give an existing folder.
    const struct {
        QString LastFolder;
        QString Expected; // empty: any existing folder
    } cases[] = {
        {kept, kept + QStringLiteral("/Samples.txt")},
        {FDir.filePath(QStringLiteral("Documents")), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        DM->AppSettings->SetLastExportDirectory(c.LastFolder);
        TFileDialogRecorder picker;
        Action("actExportSampleFilenames")->trigger();
        ASSERT_EQ(picker.Requests().size(), 1);
        const QFileInfo start(picker.Requests().at(0).StartPath);
        EXPECT_EQ(start.fileName(), QStringLiteral("Samples.txt")) << c.LastFolder.toStdString();
        EXPECT_TRUE(start.dir().exists()) << c.LastFolder.toStdString();
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(start.filePath(), c.Expected);
        }
    }
}

// A sample file with the executable bit (common on FAT and NTFS drives) is
// opened by the editor, never run; no editor at all is said plainly.
TEST_F(MainFormCommandsTest, LaunchingAnEditorNeverRunsTheSampleItself) {
    const QString drums = FDir.filePath(QStringLiteral("Drums"));
    QDir().mkpath(drums);
    const QString kick = drums + QStringLiteral("/Kick.wav");
    const QString ran = FDir.filePath(QStringLiteral("sample-ran"));
    // The sample is a shell script that would create "sample-ran" if it were ever executed.
    WriteWholeFile(kick, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(ran).toUtf8());
    QFile::setPermissions(kick, QFile::permissions(kick) | QFile::ExeOwner);
    const QString opened = FDir.filePath(QStringLiteral("opened"));
    const QString editor = FDir.filePath(QStringLiteral("editor.sh"));
    // The editor script writes its first argument into "opened", which shows which file it was
    // handed.
    WriteWholeFile(editor, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(opened).toUtf8());
    QFile::setPermissions(editor, QFile::permissions(editor) | QFile::ExeOwner);
    Select({1});
    FForm->UpdateActions();
    TMessageBoxRecorder boxes;

    DM->AppSettings->SetUseCustomWavEditor(true);
    // Spaces around the editor's path are added to show the launch still finds it.
    DM->AppSettings->SetCustomWavEditor(QStringLiteral("  ") + editor + QStringLiteral(" "));
    Action("actLaunchAssociatedApp")->trigger();
    // The editor's shell makes the file before it writes the name into it: waited for, the name.
    for (int i = 0; i < 500 && (!QFile::exists(opened) || ReadWholeFile(opened).isEmpty()); ++i)
        QTest::qWait(10);
    EXPECT_EQ(ReadWholeFile(opened), kick.toUtf8());
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // An editor that does not exist is reported in a message box.
    DM->AppSettings->SetCustomWavEditor(FDir.filePath(QStringLiteral("no-such-editor")));
    Action("actLaunchAssociatedApp")->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(
        QStringLiteral("Unable to launch the associated editor application (")));

    // Once the sample's file is gone, the message says the file cannot be found. Throughout, the
    // sample itself never ran.
    QFile::remove(kick);
    boxes.Clear();
    Action("actLaunchAssociatedApp")->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              QStringLiteral("Unable to locate the file on disk - has it been moved or deleted?"));
    EXPECT_FALSE(QFile::exists(ran));
}

TEST_F(MainFormCommandsTest, CopyPathAndLocateFindTheFocusedSample) {
    // The Not rated node lists all three samples, so row 2 is Snare.
    FForm->FolderTree()->Select(Place("Library\\Rating\\Not rated"));
    Select({2});
    FForm->UpdateActions();
    Action("actCopyPathToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), FDir.path() + QStringLiteral("/Drums/Snare.wav"));
    Action("actLocateInNavigator")->trigger();
    // Locate selects the sample's Drums folder and keeps the same sample focused there.
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace().Caption(), QStringLiteral("Drums"));
    EXPECT_EQ(FForm->SampleList()->FocusedSample()->ID, FIDs[2]);
}

// A folder's name may hold a "\": Locate in Navigator still finds its node.
TEST_F(MainFormCommandsTest, LocateFindsAFolderWhoseNameHoldsABackslash) {
    TTestSample riff;
    riff.Name = QStringLiteral("Riff");
    riff.Path = FDir.path() + QStringLiteral("/AC\\DC/");
    // Riff sorts between Kick and Snare, so it lands on row 2.
    const qint64 id = AddSample(riff);
    FForm->ReloadNavigator();
    FForm->FolderTree()->Select(Place("Library\\Rating\\Not rated"));
    Select({2}); // Hat, Kick, Riff, Snare
    FForm->UpdateActions();
    Action("actLocateInNavigator")->trigger();
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace().Caption(), QStringLiteral("AC\\DC"));
    EXPECT_EQ(FForm->SampleList()->FocusedSample()->ID, id);
}

TEST_F(MainFormCommandsTest, F2AndDeleteInTheNavigatorRenameAndDeleteByNodeKind) {
    const TagCategoryId category = DM->DB->Tags().AddCategory(QStringLiteral("A Studio"));
    const TagId favourite = DM->DB->Tags().Add(category, QStringLiteral("Favourite"));
    FForm->ReloadNavigator();
    const TNavigatorPlace path = Place("Library\\Tags\\A Studio\\Favourite");
    FForm->FolderTree()->Select(path);
    // The rename dialog that F2 opens is rejected, so the node stays selected under its old name.
    WhenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    QTest::keyClick(FForm->FolderTree()->Tree(), Qt::Key_F2);
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), path);
    // The delete confirmation is answered Yes, so the tag's row is removed.
    TMessageBoxRecorder boxes({true});
    QTest::keyClick(FForm->FolderTree()->Tree(), Qt::Key_Delete);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Are you sure you want to delete this tag?"));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Tag WHERE ID = %1").arg(favourite.Value())), 0);
}

} // namespace

// "Analyse" asks for the selection, the folder's samples or the whole library
// again, first in the queue; a paused analysis stays paused meanwhile.
TEST_F(MainFormCommandsTest, AnalyseAsksForTheSelectionTheFolderOrTheLibraryAgain) {
    // Counts samples queued for analysis, which are the SampleAnalysis rows with Version 0.
    const auto asked = [&] {
        return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis WHERE Version = 0"));
    };
    FForm->SampleList()->Load();
    // Pausing first shows that the requests are queued without the pause being lifted.
    Action("actPauseAnalysis")->trigger();
    EXPECT_TRUE(Action("actPauseAnalysis")->isChecked());
    Select({0, 2});
    FForm->UpdateActions();
    ASSERT_TRUE(Action("actAnalyse")->isEnabled());
    Action("actAnalyse")->trigger();
    // Only Hat and Snare are queued, and Kick has no row at all.
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(
        QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis WHERE SampleID = %1").arg(FIDs[1])), 0);

    const TNavigatorPlace drums =
        TNavigatorPlace(Place("Library\\Locations\\/").Steps() + FDir.path().mid(1).split(QLatin1Char('/')))
            .Child(QStringLiteral("Drums"));
    FForm->FolderTree()->Select(drums);
    // The Drums folder holds all three samples, so Kick is queued too, bringing the count to
    // three.
    Action("actAnalyseFolder")->trigger();
    EXPECT_EQ(asked(), 3);

    // Every sample is already queued, so the whole-library request adds no rows, and each sample
    // keeps a single row.
    FForm->Action(QStringLiteral("actAnalyseLibrary"))->trigger();
    EXPECT_EQ(asked(), 3);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis")), 3);
}
