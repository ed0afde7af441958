/*
 * Carries out commands on the sample list's selected or focused samples. Library writes go through
 * ForEachSelected, which walks the list's selected-ID cursor inside one transaction. File
 * hand-offs resolve the focused sample's file and check that it still exists. They then call
 * StopPlayback when it is set before passing the file to the clipboard, the file manager or an
 * editor. The filename export picks a start folder, remembers the chosen one, asks before
 * overwriting and reports write errors.
 */
#include "browser/ui/SampleCommands.h"

#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "core/CclCheck.h"
#include "core/Exception.h"
#include "core/FileDialogs.h"
#include "core/MessageBoxes.h"
#include "core/ShellUtils.h"
#include "db/SampleDB.h"
#include "db/Transaction.h"
#include "periphery/FileManager.h"
#include "preview/ui/SamplePreviewer.h"
#include "widgets/WaitCursor.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The picker opens at Samples.txt in the last export folder, else the documents
// folder, else home: a folder that does not exist would be offered as the file's name.
QString ExportStartPath(const QString& lastFolder) {
    const QString fileName = QStringLiteral("Samples.txt");
    for (const QString& folder :
         {lastFolder, GetSpecialFolderPath(QStandardPaths::DocumentsLocation), QDir::homePath()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir(folder).filePath(fileName);
    // No candidate folder exists, so the picker opens at the bare file name.
    return fileName;
}

} // namespace

TSampleCommands::TSampleCommands(TSamplesDatabase& db, TAppSettings& settings, TSampleListFrame& list)
    : FDB(db), FSettings(settings), FList(list) {}

// One transaction for the whole selection, however large; what was written
// before a failure is kept, and the failure goes on to the caller.
template <typename Operation> void TSampleCommands::ForEachSelected(Operation operation) {
    // An empty selection returns before the wait cursor or the transaction is set up.
    if (FList.SelectedCount() == 0)
        return;
    TWaitCursor cursor;
    TTransaction transaction(FDB, TTransaction::TOnExit::Commit);
    // GetFirstSelectedID takes a snapshot of the selected rows sorted by row, so operation sees
    // the samples in display order. The walk ends when -1 is returned.
    for (qint64 id = FList.GetFirstSelectedID(); id >= 0; id = FList.GetNextSelectedID())
        operation(id);
    transaction.Commit();
}

void TSampleCommands::AddSelectedToGroup(int groupID) {
    // The check runs before the selection is walked, so it comes ahead of any write.
    TChCheck::IsGreaterThanOrEqualTo(groupID, 0, QStringLiteral("GroupID"), {},
                                     QStringLiteral("AddSelectedToGroup"));
    ForEachSelected([&](qint64 id) { FDB.Groups().AddSample(GroupId(groupID), SampleId(id)); });
}

void TSampleCommands::RemoveSelectedFromGroup(int groupID) {
    ForEachSelected([&](qint64 id) { FDB.Groups().RemoveSample(GroupId(groupID), SampleId(id)); });
}

void TSampleCommands::SetSelectedRating(int rating) {
    // Ratings run from 0 to 5 inclusive.
    TChCheck::IsBetweenOrEqualTo(rating, 0, 5, QStringLiteral("Rating"), {}, {},
                                 QStringLiteral("SetSelectedRating"));
    ForEachSelected([&](qint64 id) { FDB.Samples().UpdateRating(SampleId(id), rating); });
    // Only the rating change repaints the list, so that the rows show the new values.
    FList.Repaint();
}

void TSampleCommands::AddTagToSelected(int tagID) {
    ForEachSelected([&](qint64 id) { FDB.Tags().AddSampleTag(SampleId(id), TagId(tagID)); });
}

void TSampleCommands::RemoveTagFromSelected(int tagID) {
    ForEachSelected([&](qint64 id) { FDB.Tags().DeleteSampleTag(SampleId(id), TagId(tagID)); });
}

QString TSampleCommands::FocusedFileName() const {
    const PSampleData sample = FList.FocusedSample();
    return sample ? TSamplePreviewer::GetSampleFileName(*sample) : QString();
}

QString TSampleCommands::ExistingFocusedFile() const {
    const QString fileName = FocusedFileName();
    // An empty name (nothing focused) passes through without a warning; only a file gone from disk
    // warns.
    if (!fileName.isEmpty() && !QFileInfo::exists(fileName)) {
        ShowWarning(TSamplePreviewer::FileMissingText());
        return {};
    }
    return fileName;
}

void TSampleCommands::CopyPathToClipboard() {
    // Unlike the other hand-offs, the path is copied without checking that the file still exists.
    if (const QString fileName = FocusedFileName(); !fileName.isEmpty())
        QGuiApplication::clipboard()->setText(fileName);
}

void TSampleCommands::ShowInFileManager() {
    const QString fileName = ExistingFocusedFile();
    if (fileName.isEmpty())
        return;
    // Playback is stopped only once a file is known to exist, just before the file manager gets
    // it.
    if (StopPlayback)
        StopPlayback();
    ::ShowInFileManager(fileName);
}

QString TSampleCommands::EditorFor(const QString& fileName) const {
    const QString custom = FSettings.CustomWavEditor().trimmed();
    // A blank custom editor falls back to the associated program even when the setting is on.
    if (FSettings.UseCustomWavEditor() && !custom.isEmpty())
        return custom;
    const QString associated = FindAssociatedProgram(fileName);
    // A sample is data, even when its file carries the executable bit.
    if (!associated.isEmpty() && QFileInfo(associated) == QFileInfo(fileName))
        return {};
    return associated;
}

void TSampleCommands::LaunchAssociatedEditor() {
    const QString fileName = ExistingFocusedFile();
    if (fileName.isEmpty())
        return;
    const QString editor = EditorFor(fileName);
    if (editor.isEmpty()) {
        ShowWarning(QStringLiteral("There is no application registered for opening files of this type."));
        return;
    }
    if (StopPlayback)
        StopPlayback();
    // The editor itself is started with the file as its argument: the sample
    // is never run and never handed to a generic opener.
    const QFileInfo program(editor);
    // A desktop entry file counts as startable; any other program must be a regular file with the
    // executable bit. A missing program gets the same warning as a failed launch.
    const bool startable = IsDesktopEntryFile(program) || (program.isFile() && program.isExecutable());
    // ExecuteFile is not called for a program that is not startable; the editor starts in the
    // sample's folder.
    if (!startable || !ExecuteFile(QStringLiteral("open"), editor, {fileName}, QFileInfo(fileName).path()))
        ShowWarningFmt(
            QStringLiteral("Unable to launch the associated editor application (%s) - please check "
                           "your configuration settings have been set correctly."),
            {editor});
}

void TSampleCommands::ExportFilenames() {
    const QString fileName = SelectSaveFile(QStringLiteral("Export Sample Filenames"),
                                            ExportStartPath(FSettings.LastExportDirectory()),
                                            QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    // The folder is remembered as soon as a name is chosen, even if the overwrite is then declined
    // or the write fails.
    FSettings.SetLastExportDirectory(QFileInfo(fileName).absolutePath());
    if (QFileInfo::exists(fileName) &&
        !AskYesNoDefaultNo(
            QStringLiteral("A file with this name already exists. Do you want to overwrite it?")))
        return;
    try {
        // The wait cursor sits inside the try block so that it is gone before the error box shows.
        TWaitCursor cursor;
        // The list completes any partial listing first, then throws EInOutError when the file
        // cannot be opened or fully written.
        FList.ExportFilenames(fileName);
    } catch (const EInOutError& e) {
        ShowErrorFmt(QStringLiteral("Unable to write the sample filenames to %s.\r\n\r\n%s"),
                     {fileName, e.Message()});
    }
}
