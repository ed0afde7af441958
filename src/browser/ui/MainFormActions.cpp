// The main window's named commands: caption, hint, picture, keys and what each
// runs. Which of them can run is decided in one place, CommandEnabled.
#include "browser/ui/MainForm.h"

#include "audio/AudioEngine.h"
#include "browser/CommandRules.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/NavigatorEditors.h"
#include "browser/ui/SampleCommands.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleMenus.h"
#include "core/VersionInfo.h"
#include "db/SampleDB.h"
#include "periphery/ui/AboutForm.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

namespace {

QKeySequence Ctrl(Qt::Key key) {
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence Alt(Qt::Key key) {
    return QKeySequence(Qt::ALT | key);
}

} // namespace

// Builds one QAction from a TCommandInfo, parented to the form, and appends it to FCommands, the
// only list Action() searches. Its icon comes from the Picture field as a resource path: Picture
// "scan" gives ":/images/commands/scan.svg".
QAction* TMainForm::NewAction(const TCommandInfo& command) {
    auto* action = new QAction(command.Caption, this);
    // The object name is the command's key: Action() finds the command by it and
    // CommandWritesLibrary decides by it, so each Name must be distinct or Action() returns only
    // the first.
    action->setObjectName(QLatin1String(command.Name));
    action->setIcon(QIcon(QStringLiteral(":/images/commands/%1.svg").arg(QLatin1String(command.Picture))));
    // Without a hint the tooltip is the caption without its access key.
    if (!command.Hint.isEmpty())
        action->setToolTip(command.Hint);
    // The status tip is set even when the hint is empty, so a command without a hint shows nothing
    // in the status bar.
    action->setStatusTip(command.Hint);
    // Most commands pass no keys and get an empty list here.
    action->setShortcuts(command.Shortcuts);
    action->setCheckable(command.Checkable);
    // The form is the connection's context, so Run is disconnected when the form is destroyed; Run
    // may read the action's own check state, which Qt has already flipped when triggered fires.
    connect(action, &QAction::triggered, this, command.Run);
    addAction(action); // keys work in mini mode too, where most menus are hidden
    // FCommands keeps creation order, which is the order of the groups and of their entries.
    FCommands.append(action);
    return action;
}

// Creates every command from the three groups, then caches the actions that other code touches
// directly and adjusts a few captions. The Run lambdas of the toggles dereference actLoop,
// actToggleFolders and the like, and those members are assigned only here, so this must run before
// any command can fire.
void TMainForm::CreateActions() {
    // Each group function builds a fresh list of TCommandInfo; nothing from these lists is kept
    // except what NewAction copies into its QAction.
    for (const QList<TCommandInfo>& group : {LibraryActions(), SampleActions(), ViewActions()})
        for (const TCommandInfo& command : group)
            NewAction(command);
    // These lookups must follow creation: Action() returns nullptr for a name not created yet or
    // misspelled.
    actNavigateBack = Action(QStringLiteral("actNavigateBack"));
    actNavigateForward = Action(QStringLiteral("actNavigateForward"));
    actNavigateUp = Action(QStringLiteral("actNavigateUp"));
    actFind = Action(QStringLiteral("actFind"));
    actToggleFolders = Action(QStringLiteral("actToggleFolders"));
    actToggleWaveform = Action(QStringLiteral("actToggleWaveform"));
    actWaveformsBySound = Action(QStringLiteral("actWaveformsBySound"));
    actToggleMiniMode = Action(QStringLiteral("actToggleMiniMode"));
    actAutoPreview = Action(QStringLiteral("actAutoPreview"));
    actLoop = Action(QStringLiteral("actLoop"));
    actPlay = Action(QStringLiteral("actPlay"));
    actStop = Action(QStringLiteral("actStop"));
    actExit = Action(QStringLiteral("actExit"));
    // The action is hidden but stays in FCommands, so Action() still finds it.
    Action(QStringLiteral("actScreenSizeVideo"))->setVisible(false);
    // The captions given in ViewActions for these three are placeholders that are always replaced
    // here; with a product name "Name" the caption becomes "Name &Help".
    const QString title = TVersionInfo().ProductName();
    Action(QStringLiteral("actHelp"))->setText(QStringLiteral("%1 &Help").arg(title));
    Action(QStringLiteral("actWebSite"))->setText(QStringLiteral("%1 &Web Site").arg(title));
    Action(QStringLiteral("actAbout"))->setText(QStringLiteral("&About %1").arg(title));
}

// Does nothing unless the library is read-only. Otherwise every command that would write the
// library, the group, rating and tag submenus and the sample drop-down buttons get the read-only
// reason as their tooltip, and a permanent status bar label shows the same text.
void TMainForm::ShowLibraryReadOnly() {
    if (!FContext.DB.ReadOnly())
        return;
    const QString text = ReadOnlyLibraryText(FContext.DB.ReadOnlyReason());
    // CommandWritesLibrary decides by object name alone, so a renamed command leaves this set
    // unless the rule follows.
    for (QAction* action : std::as_const(FCommands))
        if (CommandWritesLibrary(action->objectName()))
            action->setToolTip(text);
    for (QMenu* menu : {FSampleMenus->AddToGroupMenu(), pmRatings, FSampleMenus->SetTagsMenu()})
        menu->menuAction()->setToolTip(text);
    for (QToolButton* button : std::as_const(FSampleDropDowns))
        button->setToolTip(text);
    // The label is owned by the status bar and named so it can be found again.
    auto* label = new QLabel(text, statusBar());
    label->setObjectName(QStringLiteral("lblReadOnly"));
    statusBar()->addPermanentWidget(label);
}

// Linear, case-insensitive search by object name; the first match wins and an unknown name gives
// nullptr, which callers here dereference without a check.
QAction* TMainForm::Action(const QString& name) const {
    for (QAction* action : FCommands)
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

// Each entry is, in order, Name, Caption, Hint, Picture, Run, Shortcuts and Checkable; entries
// that stop early take the defaults for the rest, so most have no keys and are not checkable.
QList<TMainForm::TCommandInfo> TMainForm::LibraryActions() {
    // Wraps a TFolderTreeFrame deletion member into a command that goes through DeleteInNavigator,
    // so the deletion runs only while the navigator is shown.
    const auto inNavigator = [this](void (TFolderTreeFrame::*remove)()) {
        return [this, remove] { DeleteInNavigator(remove); };
    };
    // actPauseAnalysis is checkable and reads its own check mark when triggered: a click that
    // checks it pauses the analysis, a click that clears it resumes.
    return {
        {"actScan",
         "S&can for Samples",
         "Scan for samples",
         "scan",
         [this] {
             // An empty folder means a scan of every configured directory, unlike
             // actScanFromFolder; the navigation history is cleared after it, as after the other
             // commands that rebuild the navigator.
             ScanForSamples({});
             ClearHistory();
         },
         {QKeySequence(Qt::Key_F9)}},
        {"actScanFromFolder", "Resca&n from here", "Rescan for samples from the selected folder", "rescan",
         [this] { ScanFromSelectedFolder(); }},
        {"actAnalyseFolder", "Anal&yse from here", "Analyse the samples of this folder and below again",
         "scan", [this] { AnalyseSelectedFolder(); }},
        {"actAnalyseLibrary", "Analyse the &Library", "Analyse every sample of the library again", "scan",
         [this] { AnalyseLibrary(); }},
        {"actPauseAnalysis",
         "Pa&use Analysis",
         "Pause or resume the background analysis",
         "stop",
         [this] { PauseAnalysis(Action(QStringLiteral("actPauseAnalysis"))->isChecked()); },
         {},
         true},
        {"actPurgeSamples", "&Purge obsolete samples...", {}, "purge", [this] { PurgeSamples(); }},
        {"actFindDuplicates", "Find &Duplicates...", "Find copies of the same sound in the library", "find",
         [this] { FindDuplicates({}); }},
        {"actFindDuplicatesInFolder", "Find &Duplicates in this Folder...",
         "Find copies of the same sound in this folder and its sub-folders", "find",
         [this] { FindDuplicates(SelectedFolder()); }},
        {"actFileTypes", "File &types...", "Manage file types to scan", "file-types",
         [this] { ManageFileTypes(); }},
        {"actOptions", "&Options...", "Set application options", "options", [this] { EditOptions(false); }},
        {"actOptionsFolders", "&Folders...", "Set application options", "options",
         [this] { EditOptions(true); }},
        {"actNewGroup", "New &Group...", "Create a new Group", "new-group", [this] { NewGroup(); }},
        {"actEditGroup", "&Edit Group...", "Edit Group", "edit-group",
         [this] { FraFolderTree->EditSelectedGroup(NavigatorEditors::Group(this)); }},
        {"actDeleteGroup", "&Delete Group", "Delete Group", "delete-group",
         inNavigator(&TFolderTreeFrame::DeleteSelectedGroup)},
        {"actNewSmartGroup", "New &Smart Group...", "Create a new Smart Group", "new-smart-group",
         [this] { FraFolderTree->NewSmartGroup(NavigatorEditors::SmartGroup(this)); }},
        {"actEditSmartGroup", "Edit Smart Gro&up...", "Edit Smart Group", "edit-smart-group",
         [this] { EditSmartGroup(); }},
        {"actDeleteSmartGroup", "Delete Smar&t Group", "Delete Smart Group", "delete-smart-group",
         inNavigator(&TFolderTreeFrame::DeleteSelectedSmartGroup)},
        {"actNewTagCategory", "New Tag &Category...", "Create a new tag category", "new-tag-category",
         [this] { CreateTagCategory(); }},
        {"actRenameTagCategory", "&Rename Tag Category...", "Rename Tag Category", "rename-tag-category",
         [this] {
             // The rename editor is given the database and the form; the frame applies it to the
             // selected category.
             FraFolderTree->EditSelectedTagCategory(NavigatorEditors::TagCategoryRename(FContext.DB, this));
         }},
        {"actDeleteTagCategory", "Delete Tag Categor&y", "Delete Tag Category", "delete-tag-category",
         inNavigator(&TFolderTreeFrame::DeleteSelectedTagCategory)},
        {"actNewTag", "New T&ag...", {}, "new-tag", [this] { NewTagForFocusedNode(); }},
        {"actRenameTag", "Rena&me Tag...", "Rename Tag", "rename-tag",
         [this] { FraFolderTree->EditSelectedTag(NavigatorEditors::TagRename(FContext.DB, this)); }},
        {"actDeleteTag", "De&lete Tag", "Delete Tag", "delete-tag",
         inNavigator(&TFolderTreeFrame::DeleteSelectedTag)},
        {"actExportSampleFilenames", "E&xport Sample Filenames...", "Export Sample Filenames...", "export",
         [this] { FSampleCommands->ExportFilenames(); }},
        {"actAddBookmark",
         "Add &Bookmark",
         "Add a bookmark linking to this location",
         "add-bookmark",
         [this] { AddBookmark(); },
         {Ctrl(Qt::Key_D)}},
        {"actEditBookmarks", "&Edit Bookmarks", "Edit Bookmarks", "edit-bookmarks",
         [this] { EditBookmarks(); }},
    };
}

// A fixed list of sample commands, followed by six rating commands built in a loop.
QList<TMainForm::TCommandInfo> TMainForm::SampleActions() {
    QList<TCommandInfo> actions = {
        {"actPlay", "&Play", "Play sample", "play", [this] { PlayFocusedSample(); }},
        {"actStop", "&Stop", "Stop sample", "stop", [this] { StopSample(); }},
        {"actAddToNewGroup", "&New Group...", "Add to a new Group", "new-group", [this] { AddToNewGroup(); }},
        {"actDeleteFromGroup", "Re&move from Group", {}, "remove-from-group", [this] { DeleteFromGroup(); }},
        {"actProperties",
         "Propert&ies...",
         "Properties",
         "properties",
         [this] { ShowProperties(); },
         {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)}},
        {"actAnalyse", "Anal&yse", "Analyse the selected samples again", "scan",
         [this] { AnalyseSelection(); }},
        {"actShowInExplorer", "Show in &File Manager", "Show in File Manager", "show-in-file-manager",
         [this] { FSampleCommands->ShowInFileManager(); }},
        {"actCopyPathToClipboard",
         "C&opy sample path to Clipboard",
         "Copy sample path to the Clipboard",
         "copy-path",
         [this] { FSampleCommands->CopyPathToClipboard(); },
         {Ctrl(Qt::Key_C)}},
        {"actLaunchAssociatedApp",
         "Launch associated &editor",
         "Launch associated editor",
         "launch-editor",
         [this] { FSampleCommands->LaunchAssociatedEditor(); },
         {Ctrl(Qt::Key_E)}},
        {"actLocateInNavigator",
         "&Locate in Library Navigator",
         {},
         "locate",
         [this] { LocateInNavigator(); }},
    };
    // The rating commands read as the navigator's rating nodes do.
    const QStringList captions = {"&Not rated", "&1 star", "&2 stars", "&3 stars", "&4 stars", "&5 stars"};
    // Rating 0 means "not rated". Each pass indexes the captions, names and pictures by rating, so
    // all three lists need six entries in the same order.
    for (int rating = 0; rating <= 5; ++rating) {
        static const char* const names[] = {"actSetRatingTo0", "actSetRatingTo1", "actSetRatingTo2",
                                            "actSetRatingTo3", "actSetRatingTo4", "actSetRatingTo5"};
        static const char* const pictures[] = {"rating0", "rating1", "rating2",
                                               "rating3", "rating4", "rating5"};
        // Qt::Key_0 to Qt::Key_9 are consecutive, so Key_0 + rating is that digit: rating 3 gives
        // Ctrl+3. The lambda captures rating by value, so each action sets its own rating.
        actions.append({names[rating],
                        captions[rating],
                        {},
                        pictures[rating],
                        [this, rating] { FSampleCommands->SetSelectedRating(rating); },
                        {Ctrl(Qt::Key(Qt::Key_0 + rating))}});
    }
    return actions;
}

// Checkable entries act on their new check mark. actAutoPreview runs nothing: only its check mark
// matters, and it is saved and restored with the layout. actFind has no caption or hint; it exists
// for Ctrl+F, which moves the focus to the search box. Backspace also goes back.
QList<TMainForm::TCommandInfo> TMainForm::ViewActions() {
    return {
        {"actAutoPreview", "&Auto Preview", "Auto preview on/off", "auto-preview", [] {}, {}, true},
        {"actLoop",
         "&Loop",
         "Looped playback",
         "loop",
         [this] { FContext.Audio.SetLoop(actLoop->isChecked()); },
         {Ctrl(Qt::Key_L)},
         true},
        // A toggle fires with its new check mark: the opposite of the one it had.
        {"actToggleFolders",
         "&Folders",
         "Toggle Library Navigator on/off",
         "folders",
         [this] { ShowNavigator(actToggleFolders->isChecked()); },
         {},
         true},
        {"actToggleWaveform",
         "&Waveform Preview",
         "Toggle sample preview on/off",
         "waveform",
         [this] { ShowWaveform(actToggleWaveform->isChecked()); },
         {},
         true},
        {"actWaveformsBySound",
         "Waveforms &Coloured by Sound",
         "Colour waveforms by their lows (red), mids (amber) and highs (blue)",
         "waveform-colours",
         [this] { ShowWaveformsBySound(actWaveformsBySound->isChecked()); },
         {},
         true},
        {"actToggleMiniMode",
         "Switch &Mini/Full Mode",
         "Switch Mini/Full Mode",
         "mini-mode",
         [this] { SwitchFormMode(); },
         {QKeySequence(Qt::Key_F12)}},
        // Besides the path bar's buttons, the keys a Linux file manager uses.
        {"actNavigateBack",
         "&Back",
         "Go Back",
         "back",
         [this] { NavigateBack(); },
         {Alt(Qt::Key_Left), QKeySequence(Qt::Key_Backspace)}},
        {"actNavigateForward",
         "&Forward",
         "Go Forward",
         "forward",
         [this] { NavigateForward(); },
         {Alt(Qt::Key_Right)}},
        {"actNavigateUp", "&Up", "Go Up", "up", [this] { NavigateUp(); }, {Alt(Qt::Key_Up)}},
        {"actFind", {}, {}, "find", [this] { edtSearch->setFocus(); }, {Ctrl(Qt::Key_F)}},
        {"actScreenSizeVideo", "Set screen si&ze for video", "Set screen size for video", "screen-size",
         [this] { SetScreenSizeForVideo(); }},
        {"actHelp", "Help Topics", "Help topics", "help", [this] { ShowHelpTopics(); }},
        {"actWebSite", "Web site", "Web site", "web-site", [this] { OpenWebSite(); }},
        {"actAbout", "About application name", "About the application", "about",
         [this] { TAboutForm::Execute(this); }},
        {"actExit", "E&xit", "Exit the application", "exit", [this] { close(); }, {Ctrl(Qt::Key_Q)}},
    };
}
