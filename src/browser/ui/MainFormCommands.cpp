// What the main window's commands do beyond the frames' own operations:
// scanning and library maintenance, tags, groups and bookmarks, help.
#include "browser/ui/MainForm.h"

#include "audio/AudioEngine.h"
#include "browser/DriveStates.h"
#include "browser/ui/AddOrRemoveTagForm.h"
#include "browser/ui/AnalysisStatus.h"
#include "browser/ui/BookmarkMenu.h"
#include "browser/ui/EditBookmarksForm.h"
#include "browser/ui/FindSimilar.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/NameForms.h"
#include "browser/ui/NavigatorEditors.h"
#include "browser/ui/SampleCommands.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SamplePropertiesForm.h"
#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/MessageBoxes.h"
#include "core/RegIniFile.h"
#include "core/SettingsFailure.h"
#include "db/SampleDB.h"
#include "duplicates/ui/DuplicatesForm.h"
#include "maintenance/ui/FileTypesForm.h"
#include "maintenance/ui/OptionsForm.h"
#include "maintenance/ui/PurgeSamplesForm.h"
#include "preview/ui/SamplePreviewer.h"
#include "scan/ui/ScanSamplesForm.h"
#include "widgets/HelpFile.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// The address OpenWebSite hands to the desktop's default handler.
const QString WebSiteAddress = QStringLiteral("https://www.vellmark.com/crateon/");

// The navigator place of a library folder such as /home/ana/Samples/.
TNavigatorPlace LocationPlace(const QString& folder) {
    // Split a folder such as "/data/Loops/" into "data" and "Loops"; SkipEmptyParts drops the
    // empty pieces from the leading and trailing slashes.
    QStringList steps = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    steps.prepend(QStringLiteral("/"));
    steps.prepend(QStringLiteral("Locations"));
    steps.prepend(QStringLiteral("Library"));
    // The steps run from the root: "/data/Loops/" gives Library, Locations, /, data, Loops.
    return TNavigatorPlace(std::move(steps));
}

} // namespace

// With no scan directories the user is only offered the options at the folders page, and no scan
// runs even if some are set there. Otherwise the analysis and the folder watchers are stopped for
// the scan and restarted after it, whether the scan completed or not.
void TMainForm::ScanForSamples(const QString& folder) {
    TAppSettings& settings = FContext.AppSettings;
    if (settings.ScanDirectories().isEmpty()) {
        if (AskYesNo(
                QStringLiteral("You have not yet specified any directories to search for new samples. Would "
                               "you like to set these now?")))
            EditOptions(true);
        return;
    }
    // The sample cache is cleared before and after the scan, so no sample cached before it is
    // served after it.
    FContext.DB.Samples().ClearCache();
    const TScanResources resources{FContext.DB, FContext.Audio, FContext.Rex, settings.ScanDirectories(),
                                   FContext.DataPath};
    FAnalysisStatus->Stop(); // the scan's writes come first; new samples are analysed after it
    StopWatchingFolders();   // one writer of samples at a time; the scan sees what changed meanwhile
    // An empty folder scans every directory. Only a completed scan marks the first scan done and
    // saves the settings at once; the refresh below runs on every outcome.
    if (TScanSamplesForm::Execute(resources, folder, this)) {
        settings.SetFirstScanCompleted(true);
        SaveSettingsNow();
    }
    FContext.DB.Samples().ClearCache();
    ReloadNavigator();
    FDrives->Refresh(); // the scan may have recorded new file systems
    FAnalysisStatus->Resume();
    StartWatchingFolders();
}

// Settings that took real work to earn (a completed scan, the scan folders)
// reach the file at once, not only when the program ends.
void TMainForm::SaveSettingsNow() {
    // A failed save is reported to the user and not passed on, so the command goes on as if it had
    // saved.
    try {
        FContext.AppSettings.Save();
    } catch (const EIniFileError& e) {
        ReportSettingsNotSaved(FContext.Store, e);
    }
}

// Empty when nothing is selected in the navigator; otherwise the node's location folder.
QString TMainForm::SelectedFolder() const {
    const PNodeData node = FraFolderTree->Selected();
    return node ? LocationFolder(*node) : QString();
}

void TMainForm::ScanFromSelectedFolder() {
    const QString folder = SelectedFolder();
    // An empty folder would make ScanForSamples scan every directory, so nothing happens instead.
    if (folder.isEmpty())
        return;
    ScanForSamples(folder);
    ClearHistory();
}

// The duplicates form is not modal and deletes itself on close; removals made in it reach the
// window through OnSamplesRemoved. Start runs after show.
void TMainForm::FindDuplicates(const QString& folder) {
    auto* form = new TDuplicatesForm(FContext.DB, folder, this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->OnSamplesRemoved = [this] { SamplesRemoved(); };
    form->show();
    form->Start();
}

// Removed samples leave the cache, the stored vectors used to find similar sounds and the
// navigator.
void TMainForm::SamplesRemoved() {
    FContext.DB.Samples().ClearCache();
    FFindSimilar->ForgetVectors();
    ReloadNavigator();
}

// The purge form is modal; the cache, navigator and history are refreshed whatever the user did in
// it.
void TMainForm::PurgeSamples() {
    TPurgeSamplesForm::Execute(FContext.DB, FContext.AppSettings.ScanDirectories(), this);
    FContext.DB.Samples().ClearCache();
    ReloadNavigator();
    ClearHistory();
}

void TMainForm::ManageFileTypes() {
    TFileTypesForm::Execute(FContext.DB, this);
    ReloadNavigator();
    ClearHistory();
}

void TMainForm::EditOptions(bool atFoldersPage) {
    TAppSettings& settings = FContext.AppSettings;
    // Kept to tell afterwards whether the number of analysis workers changed.
    const int analysisWorkers = settings.AnalysisWorkers();
    const bool confirmed =
        atFoldersPage ? TOptionsForm::ExecuteAtFoldersTab(settings, FContext.Audio, FContext.DataPath, this)
                      : TOptionsForm::Execute(settings, FContext.Audio, FContext.DataPath, this);
    // On cancel nothing is applied and the watchers keep their old folders.
    if (!confirmed)
        return;
    ApplyOptions();
    StartWatchingFolders(); // the folders or the setting may have changed
    // A running analysis started with 2 workers and set to 4 is resumed, which starts it again
    // with 4; a stopped one is left alone.
    if (settings.AnalysisWorkers() != analysisWorkers && FAnalysisStatus->Running())
        FAnalysisStatus->Resume(); // begins again with the new number of workers
}

// groupID receives the new group's id; here it is not needed, unlike in AddToNewGroup.
void TMainForm::NewGroup() {
    int groupID = 0;
    FraFolderTree->NewGroup(NavigatorEditors::Group(this), groupID, true);
}

void TMainForm::AddToNewGroup() {
    int groupID = 0;
    // The selection is added only if a group was created.
    if (FraFolderTree->NewGroup(NavigatorEditors::Group(this), groupID, false))
        FSampleCommands->AddSelectedToGroup(groupID);
}

void TMainForm::EditSmartGroup() {
    // The edited rules may match other samples, so the list is loaded again.
    if (FraFolderTree->EditSelectedSmartGroup(NavigatorEditors::SmartGroup(this)))
        FraSampleList->Load();
}

// The navigator's deletions ask first; they act only where the navigator is shown.
void TMainForm::DeleteInNavigator(void (TFolderTreeFrame::*remove)()) {
    // Deleting through a hidden navigator would act on a selection the user cannot see, so nothing
    // happens then.
    if (!FraFolderTree->isHidden())
        (FraFolderTree->*remove)();
}

void TMainForm::CreateTagCategory() {
    int categoryID = 0;
    if (!TNewTagCategoryForm::Execute(FContext.DB, categoryID, this))
        return;
    ReloadNavigator();
    // The navigator is reloaded first so that the new category's node exists to be selected.
    FraFolderTree->SelectTagNode(ftTagCategory, categoryID);
}

bool TMainForm::CreateTag(int categoryID, int& tagID) {
    if (!TNewTagForm::Execute(FContext.DB, categoryID, tagID, this))
        return false;
    // The list keeps its rows and selection for the tagging that follows.
    FIgnoreNextFolderTreeFocusChangedEvent = true;
    ReloadNavigator();
    FIgnoreNextFolderTreeFocusChangedEvent = false;
    return true;
}

void TMainForm::NewTagForFocusedNode() {
    const PNodeData node = FraFolderTree->Selected();
    if (!node || (node->FolderType != ftTagCategory && node->FolderType != ftTag))
        return;
    // On a category node its own id is the category; on a tag node the category is looked up from
    // the tag in the database.
    const int categoryID = node->FolderType == ftTagCategory
                               ? node->ID
                               : int(FContext.DB.Tags().CategoryOf(TagId(node->ID)).Value());
    int tagID = 0;
    if (CreateTag(categoryID, tagID))
        FraFolderTree->SelectTagNode(ftTag, tagID);
}

void TMainForm::AddBookmark() {
    if (TNewBookmarkForm::Execute(FContext.DB, FraFolderTree->SelectedPlace(), this))
        RebuildBookmarkMenus();
}

void TMainForm::EditBookmarks() {
    const auto placeExists = [this](const TNavigatorPlace& place) {
        return FraFolderTree->PlaceExists(place);
    };
    // The form is given a test of whether each bookmarked place still exists in the navigator.
    if (TEditBookmarksForm::Execute(FContext.DB, placeExists, this))
        RebuildBookmarkMenus();
}

// Every bookmark menu is rebuilt from the database after any change to the bookmarks.
void TMainForm::RebuildBookmarkMenus() {
    FBookmarkMenus->Rebuild();
}

void TMainForm::ShowHelpTopics() {
    if (THelpFile::Instance())
        THelpFile::Instance()->ShowTopic({});
    else
        ShowError(QStringLiteral("The help file is not available."));
}

void TMainForm::OpenWebSite() {
    QDesktopServices::openUrl(QUrl(WebSiteAddress));
}

void TMainForm::SetScreenSizeForVideo() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size(1280, 720);
    // Centres a 1280 by 720 client area on the work area: a 1920 by 1040 area at the origin has
    // its centre at (959, 519), so the window goes to (319, 159).
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void TMainForm::DeleteFromGroup() {
    const PNodeData node = FraFolderTree->Selected();
    // Removing from a group needs a group node selected, since its id names the group.
    if (!node || node->FolderType != ftGroup)
        return;
    const QString question =
        QStringLiteral("Are you sure you want to remove the selected %1 from this Group?")
            .arg(PluralText(FraSampleList->SelectedCount(), QStringLiteral("sample")));
    // The question defaults to No; the list is reloaded so the removed samples leave it.
    if (!AskYesNoDefaultNo(question))
        return;
    FSampleCommands->RemoveSelectedFromGroup(node->ID);
    FraSampleList->Load();
}

void TMainForm::TagItemClick(int tagID, bool hadTag) {
    bool isAdd = !hadTag;
    // One selected sample toggles the tag directly; with two or more the form is asked first, and
    // a cancel does nothing.
    if (FraSampleList->SelectedCount() >= 2 && !TAddOrRemoveTagForm::Execute(isAdd, this))
        return;
    if (isAdd)
        FSampleCommands->AddTagToSelected(tagID);
    else
        RemoveTagFromSelected(tagID);
}

void TMainForm::NewTagItemClick(int categoryID) {
    int tagID = 0;
    // The new tag is added to the selection only if it was created.
    if (CreateTag(categoryID, tagID))
        FSampleCommands->AddTagToSelected(tagID);
}

void TMainForm::RemoveTagFromSelected(int tagID) {
    FSampleCommands->RemoveTagFromSelected(tagID);
    const PNodeData node = FraFolderTree->Selected();
    // Only when the selected node is this very tag does the list need loading again.
    if (node && node->FolderType == ftTag && node->ID == tagID)
        FraSampleList->Load(); // the untagged samples leave this tag's list
}

void TMainForm::ShowProperties() {
    if (const PSampleData sample = FraSampleList->FocusedSample()) {
        const qint64 id = sample->ID;
        // The list is repainted only when the properties form was confirmed.
        if (TSamplePropertiesForm::Execute(FContext.DB, id, this))
            FraSampleList->Repaint();
    }
}

void TMainForm::LocateInNavigator() {
    const PSampleData sample = FraSampleList->FocusedSample();
    if (!sample)
        return;
    const qint64 id = sample->ID;
    // The navigator moves to the sample's folder first, then the sample is selected by id in the
    // list.
    FraFolderTree->Select(LocationPlace(sample->Path));
    // Only the waveform is drawn for the located sample; nothing plays.
    FPreviewer->SuppressAutoPreview = true;
    FraSampleList->SelectByID(id);
    FPreviewer->SuppressAutoPreview = false;
}
