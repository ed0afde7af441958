#pragma once

#include "browser/ui/BrowserContext.h"
#include "core/RegIniFile.h"

#include <QString>
#include <functional>
#include <memory>

class TAppSettings;
class TAudioEngine;
class TRex;
class TLibraryLock;
class TSamplesDatabase;

// The data module: for the whole run it owns the library database, the
// settings, the audio engine, the REX support, the settings store and the data
// folder. Only the program's layer reaches it; windows are handed what they use. Creating it runs the
// start-up steps; a handled failure shows its message, logs it and sets
// StartupFailed, after which the program ends without a main window.
class TDM {
public:
    // Shows what start-up is doing (on the splash window); may be empty.
    using TProgressHandler = std::function<void(const QString& AMessageText)>;

    explicit TDM(TProgressHandler progress = {});
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Copies the closed library file beside itself under a dated name; raises
    // ECRDatabaseBackup when that fails. Never overwrites a file.
    void BackupDatabase(const QString& ADatabaseFilename);

    // What the main window works with; valid while the data module lives.
    TBrowserContext BrowserContext();

    TRegIniFile RegIniFile;
    QString DataPath; // without a trailing separator
    std::unique_ptr<TAudioEngine> Audio;
    std::unique_ptr<TRex> Rex;
    std::unique_ptr<TSamplesDatabase> DB;
    std::unique_ptr<TAppSettings> AppSettings;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void InitDataPath();
    void InitLogFile();
    void InitAudio();
    void InitRex();
    void InitIniFile();
    void InitSettings();
    void InitDatabase();
    void UpgradeDatabase(bool DatabaseIsNew);
    void Reopen();
    bool LibraryHeldElsewhere() const;
    void CheckLibraryWritable();
    void FixUpLibrary();
    void ShowProgress(const QString& text) const;
    void SaveSettings();
    [[noreturn]] static void EndLeavingDetachedWork();

    TProgressHandler FProgress;
    std::unique_ptr<TLibraryLock> FLibraryLock;
};

// The program's data module while it exists.
extern TDM* DM;
// Set by a start-up step that failed in a handled way.
extern bool StartupFailed;
