#pragma once

#include "core/PreviewSettings.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TRegIniFile;

// The program-wide preferences, read once at start-up and written once at
// shut-down through the data module's settings store.
class TAppSettings {
public:
    TAppSettings();

    void Load();
    void Save();

    int AudioDeviceIndex() const { return FAudioDeviceIndex; }
    void SetAudioDeviceIndex(int value) { FAudioDeviceIndex = value; }
    // The least level of the lines the log writes: "error", "warning", "info" or "debug".
    const QString& LogLevel() const { return FLogLevel; }
    void SetLogLevel(const QString& value) { FLogLevel = value; }
    bool FirstScanCompleted() const { return FFirstScanCompleted; }
    void SetFirstScanCompleted(bool value) { FFirstScanCompleted = value; }
    TRegIniFile* RegIniFile() const { return FRegIniFile; }
    void SetRegIniFile(TRegIniFile* value) { FRegIniFile = value; }
    QStringList& ScanDirectories() { return FScanDirectories; }
    const QStringList& ScanDirectories() const { return FScanDirectories; }
    bool UseCustomWavEditor() const { return FUseCustomWavEditor; }
    void SetUseCustomWavEditor(bool value) { FUseCustomWavEditor = value; }
    const QString& CustomWavEditor() const { return FCustomWavEditor; }
    void SetCustomWavEditor(const QString& value) { FCustomWavEditor = value; }
    const QString& LastExportDirectory() const { return FLastExportDirectory; }
    void SetLastExportDirectory(const QString& value) { FLastExportDirectory = value; }
    // How many processor cores the background analysis may use (1 or more).
    int AnalysisWorkers() const { return FAnalysisWorkers; }
    void SetAnalysisWorkers(int value) { FAnalysisWorkers = value; }
    // Whether changes in the scan folders reach the library while the program runs.
    bool WatchScanFolders() const { return FWatchScanFolders; }
    void SetWatchScanFolders(bool value) { FWatchScanFolders = value; }
    // How often, in minutes, a scan folder whose changes the system does not
    // report (a network share) is scanned again; 0: only when the user scans.
    static constexpr int DefaultRescanMinutes = 1;
    int RescanMinutes(const QString& scanDirectory) const {
        return FRescanMinutes.value(scanDirectory, DefaultRescanMinutes);
    }
    void SetRescanMinutes(const QString& scanDirectory, int minutes);
    // Whether REX loops leave by drag and drop as WAV files, which every audio program reads.
    bool DragRexAsWav() const { return FDragRexAsWav; }
    void SetDragRexAsWav(bool value) { FDragRexAsWav = value; }
    // How the preview fits samples to the song: level, tempo, key.
    const TPreviewSettings& Preview() const { return FPreview; }
    void SetPreview(const TPreviewSettings& value) { FPreview = value; }
    const QString& DatabasePath() const { return FDatabasePath; }
    void SetDatabasePath(const QString& value) { FDatabasePath = value; }

private:
    void LoadScanDirectories();
    void SaveScanDirectories();
    TRegIniFile& Store() const;

    int FAudioDeviceIndex = 0;
    bool FFirstScanCompleted = false;
    QString FLogLevel = QStringLiteral("info");
    TRegIniFile* FRegIniFile = nullptr;
    QStringList FScanDirectories;
    QHash<QString, int> FRescanMinutes; // scan directories not at the default
    bool FUseCustomWavEditor = false;
    QString FCustomWavEditor;
    QString FLastExportDirectory;
    QString FDatabasePath;
    int FAnalysisWorkers = 1;
    bool FWatchScanFolders = true;
    bool FDragRexAsWav = true;
    TPreviewSettings FPreview;
};

// The box for a scan directory that is gone or offline, told before a scan or a
// purge would take its missing files for deleted ones.
QString MissingScanDirectoryText(const QString& directory);
