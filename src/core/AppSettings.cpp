/*
 * Holds the program's preferences in memory and moves them to and from a settings store that must
 * be assigned before Load or Save. Load reads each value with its default; Save writes them all
 * inside one batch. Scan directories are stored as numbered entries, each with an optional rescan
 * interval under the same number.
 */
#include "core/AppSettings.h"

#include "core/CclCheck.h"
#include "core/FormatText.h"
#include "core/RegIniFile.h"
#include "core/ShellUtils.h"

#include <algorithm>

namespace {

const QString SectionGeneral = QStringLiteral("General");
const QString SectionAudio = QStringLiteral("Audio");
const QString SectionScanDirectories = QStringLiteral("Scan Directories");
const QString KeyFirstScanCompleted = QStringLiteral("FirstScanCompleted");
const QString KeyAudioDeviceIndex = QStringLiteral("AudioDeviceIndex");
const QString KeyUseCustomWavEditor = QStringLiteral("UseCustomWavEditor");
const QString KeyWatchScanFolders = QStringLiteral("WatchScanFolders");
const QString KeyDragRexAsWav = QStringLiteral("DragRexLoopsAsWav");
const QString KeyCustomWavEditor = QStringLiteral("CustomWavEditor");
const QString KeyLastExportDirectory = QStringLiteral("LastExportDirectory");
const QString KeyDatabasePath = QStringLiteral("DatabasePath");
const QString KeyDirectory = QStringLiteral("Directory");
const QString KeyRescanMinutes = QStringLiteral("RescanMinutes");
const QString KeyLogLevel = QStringLiteral("LogLevel");
const QString KeyAnalysisWorkers = QStringLiteral("AnalysisWorkers");

} // namespace

TAppSettings::TAppSettings() = default;

TRegIniFile& TAppSettings::Store() const {
    // A store that was never assigned is reported through TChCheck before the pointer is
    // dereferenced.
    TChCheck::IsAssigned(FRegIniFile, QStringLiteral("RegIniFile"), QStringLiteral("TAppSettings"));
    return *FRegIniFile;
}

void TAppSettings::Load() {
    const TRegIniFile& store = Store();
    FFirstScanCompleted = store.ReadBool(SectionGeneral, KeyFirstScanCompleted, false);
    FAudioDeviceIndex = store.ReadInteger(SectionAudio, KeyAudioDeviceIndex, 0);
    FUseCustomWavEditor = store.ReadBool(SectionGeneral, KeyUseCustomWavEditor, false);
    FCustomWavEditor = store.ReadString(SectionGeneral, KeyCustomWavEditor, QString());
    FLastExportDirectory = store.ReadString(SectionGeneral, KeyLastExportDirectory,
                                            GetSpecialFolderPath(QStandardPaths::DocumentsLocation));
    FDatabasePath = store.ReadString(SectionGeneral, KeyDatabasePath, QString());
    FLogLevel = store.ReadString(SectionGeneral, KeyLogLevel, QStringLiteral("info"));
    FAnalysisWorkers = store.ReadInteger(SectionGeneral, KeyAnalysisWorkers, 1);
    FWatchScanFolders = store.ReadBool(SectionGeneral, KeyWatchScanFolders, true);
    FDragRexAsWav = store.ReadBool(SectionGeneral, KeyDragRexAsWav, true);
    FPreview = ReadPreviewSettings(store);
    LoadScanDirectories();
}

// One file write for the whole save: a program killed while it saves keeps
// either the previous settings or the new ones, never a file without its folders.
void TAppSettings::Save() {
    TRegIniFile& store = Store();
    TRegIniFile::TBatch batch(store);
    store.WriteBool(SectionGeneral, KeyFirstScanCompleted, FFirstScanCompleted);
    store.WriteInteger(SectionAudio, KeyAudioDeviceIndex, FAudioDeviceIndex);
    store.WriteBool(SectionGeneral, KeyUseCustomWavEditor, FUseCustomWavEditor);
    store.WriteString(SectionGeneral, KeyCustomWavEditor, FCustomWavEditor);
    store.WriteString(SectionGeneral, KeyLastExportDirectory, FLastExportDirectory);
    store.WriteString(SectionGeneral, KeyDatabasePath, FDatabasePath);
    store.WriteString(SectionGeneral, KeyLogLevel, FLogLevel);
    store.WriteInteger(SectionGeneral, KeyAnalysisWorkers, FAnalysisWorkers);
    store.WriteBool(SectionGeneral, KeyWatchScanFolders, FWatchScanFolders);
    store.WriteBool(SectionGeneral, KeyDragRexAsWav, FDragRexAsWav);
    WritePreviewSettings(store, FPreview);
    SaveScanDirectories();
    batch.Commit();
}

// Entries are numbered from 0; reading stops at the first missing number.
void TAppSettings::SetRescanMinutes(const QString& scanDirectory, int minutes) {
    // The default is removed rather than stored, so the hash holds only the exceptions. A negative
    // value is raised to 0, e.g. -5 becomes 0.
    if (minutes == DefaultRescanMinutes)
        FRescanMinutes.remove(scanDirectory);
    else
        FRescanMinutes.insert(scanDirectory, std::max(minutes, 0));
}

// Entries are numbered from 0; reading stops at the first missing number. A
// directory's own rescan interval sits beside it under the same number.
void TAppSettings::LoadScanDirectories() {
    // Both are cleared first so that loading again does not append to the earlier list.
    FScanDirectories.clear();
    FRescanMinutes.clear();
    const TRegIniFile& store = Store();
    for (int n = 0;; ++n) {
        const QString key = KeyDirectory + QString::number(n);
        if (!store.ValueExists(SectionScanDirectories, key))
            break;
        const QString directory = store.ReadString(SectionScanDirectories, key, QString());
        FScanDirectories.append(directory);
        // A directory listed twice keeps the interval of its last entry, since the hash is keyed
        // by path.
        SetRescanMinutes(directory,
                         store.ReadInteger(SectionScanDirectories, KeyRescanMinutes + QString::number(n),
                                           DefaultRescanMinutes));
    }
}

void TAppSettings::SaveScanDirectories() {
    TRegIniFile& store = Store();
    // Erasing first drops stale higher-numbered entries: going from three directories to two would
    // otherwise leave Directory2 to be read back.
    store.EraseSection(SectionScanDirectories);
    for (qsizetype i = 0; i < FScanDirectories.size(); ++i) {
        const QString number = QString::number(i);
        store.WriteString(SectionScanDirectories, KeyDirectory + number, FScanDirectories[i]);
        // Default intervals are left unwritten; loading reads a missing interval as
        // DefaultRescanMinutes.
        if (const int minutes = RescanMinutes(FScanDirectories[i]); minutes != DefaultRescanMinutes)
            store.WriteInteger(SectionScanDirectories, KeyRescanMinutes + number, minutes);
    }
}

QString MissingScanDirectoryText(const QString& directory) {
    // The directory fills the %s in the message.
    return FormatText(
        QStringLiteral(
            "At least one of the directories you have specified (in Tools...Options) to scan for files "
            "(%s) does not exist or is not currently available (e.g. a mapped network drive that is "
            "offline or a removable drive).\r\n\r\nPlease correct this, either by amending the list of "
            "directories to scan or by ensuring the directory is available."),
        {directory});
}
