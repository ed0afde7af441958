// The main window's side of the scan folders' watch and of the drives: what a
// watch batch wrote is shown in place, keeping selection and scroll position.
#include "browser/ui/MainForm.h"

#include "audio/AudioEngine.h"
#include "browser/DriveStates.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/FolderTreeModel.h"
#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "db/SampleDB.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SamplePreviewer.h"
#include "preview/ui/WaveformFrame.h"
#include "scan/FolderWatcher.h"

#include <QMetaObject>
#include <QScopedValueRollback>

void TMainForm::StartWatchingFolders() {
    FWatcher.reset();
    const TAppSettings& settings = FContext.AppSettings;
    if (!settings.WatchScanFolders() || settings.ScanDirectories().isEmpty() || FContext.DB.ReadOnly())
        return;
    TBackgroundScan::TSetup scan{FContext.DB.DatabaseName(),
                                 settings.ScanDirectories(),
                                 FContext.DataPath + QStringLiteral("/SampleScanError.log"),
                                 TSamplePropertiesReader(FContext.Audio),
                                 {}};
    TFolderWatcher::TSetup setup{std::move(scan)};
    for (const QString& directory : settings.ScanDirectories())
        if (const int minutes = settings.RescanMinutes(directory);
            minutes != TAppSettings::DefaultRescanMinutes)
            setup.RescanIntervals.insert(directory, std::chrono::minutes(minutes));
    // Runs on the watch's thread: the window hears of it on its own.
    FWatcher = std::make_unique<TFolderWatcher>(std::move(setup), [this](TWatchReport report) {
        QMetaObject::invokeMethod(
            this, [this, report = std::move(report)] { ShowWatchedChanges(report); }, Qt::QueuedConnection);
    });
}

void TMainForm::StopWatchingFolders() {
    FWatcher.reset();
}

bool TMainForm::FolderWatchReady(std::chrono::milliseconds timeout) const {
    return FWatcher && FWatcher->WaitWatching(timeout);
}

void TMainForm::ShowWatchedChanges(const TWatchReport& report) {
    // A large batch is read again as a whole (in slices between events where the
    // library is large), rather than sample by sample in one go.
    constexpr size_t FollowedOneByOne = 1000;
    if (report.SampleIDs.size() > FollowedOneByOne)
        FContext.DB.Samples().ClearCache();
    else
        FContext.DB.NoteWrittenElsewhere(report.SampleIDs);
    TListSelection kept = FraSampleList->CurrentSelection();
    if (report.FoldersChanged) {
        ReloadNavigator(); // lists its node's samples anew
        FDrives->Refresh();
        FraSampleList->ApplySelection(std::move(kept));
    } else {
        FraSampleList->Refresh();
    }
    UpdateStatusBar();
}

void TMainForm::WatchDrives() {
    FDrives = std::make_unique<TDriveStates>(FContext.DB, [this] { DrivesChanged(); });
    const QColor offline = palette().color(QPalette::Disabled, QPalette::Text);
    FraSampleList->SetDriveStates(FDrives.get(), offline);
    FraFolderTree->Model()->SetOfflineCheck(
        [drives = FDrives.get()](const TNodeData& data) {
            const QString folder = LocationFolder(data);
            return !folder.isEmpty() && drives->IsOffline(folder);
        },
        offline);
}

void TMainForm::DrivesChanged() {
    FraSampleList->DrivesChanged();
    FraFolderTree->Model()->DrivesChanged();
    UpdateStatusBar();
    // The preview panel shows the waveform of a sample whose drive came back, and the other way round.
    const PSampleData focused = FraSampleList->FocusedSample();
    if (focused &&
        (FDrives->IsOffline(focused->Path) || FraSamplePreview->WaveformFrame()->ShowsUnavailable())) {
        const QScopedValueRollback showOnly(FPreviewer->SuppressAutoPreview, true);
        FPreviewer->SampleListFocusChanged(*focused);
    }
    if (FWatcher)
        StartWatchingFolders(); // a drive's watches end when it goes; one plugged in needs its own
}
