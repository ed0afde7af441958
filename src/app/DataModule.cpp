/*
 * Builds and tears down the program's shared data: the data folder, the log, the audio engine, REX
 * support, the settings and the library database. Construction runs the start-up steps in a fixed
 * order, and each later step runs only while StartupFailed is clear. A handled failure shows a
 * box, logs it and sets the flag. The library step takes its lock, opens or creates the file,
 * checks the schema version, backs up and upgrades it when needed, and enables write-ahead logging
 * when it holds the lock. Destruction waits briefly for detached work, saves the settings, then
 * either exits at once or frees the engines and closes the database.
 */
#include "app/DataModule.h"

#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/CRExceptions.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/DetachedWork.h"
#include "core/FileLockHolder.h"
#include "core/FileStreamErrors.h"
#include "core/SettingsFailure.h"
#include "core/VersionInfo.h"
#include "db/LibraryFixUps.h"
#include "db/LibraryLock.h"
#include "db/SQLite3Error.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "rex/Rex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <cstdlib>

// The constructor sets this, and only the same instance's destructor clears it.
TDM* DM = nullptr;
bool StartupFailed = false;

namespace {

const QString BaseName = QStringLiteral("Crateon");
// How long quitting waits for background work to end.
constexpr std::chrono::seconds DetachedWorkPatience{2};
const QString DatabaseErrorText = QStringLiteral(
    "A problem occurred while attempting to initialise the database.\r\nThe application will now close.");

// A library with a write-ahead log is locked in its shared-memory file.
QString LockHolderOf(const QString& libraryPath) {
    // The main file is asked first; its -shm file is checked only when nobody holds the main file.
    // An empty result means no holder was found.
    const QString holder = FileLockHolder(libraryPath);
    return holder.isEmpty() ? FileLockHolder(libraryPath + QStringLiteral("-shm")) : holder;
}

// Every way the library file can fail to open, be read or be upgraded.
bool IsDatabaseError(const Exception& e) {
    // A pointer dynamic_cast yields null for any other type, so every exception outside these four
    // is judged not to be a database error.
    return dynamic_cast<const ESQLite3*>(&e) || dynamic_cast<const ECRDatabaseError*>(&e) ||
           dynamic_cast<const EFileStreamError*>(&e) || dynamic_cast<const EDatabaseError*>(&e);
}

// The box names the file and the reason, so that the user can do something about it.
template <typename TStep>
void CatchDatabaseErrors(const QString& logPrefix, const QString& fileName, TStep step) {
    // Only a database error is absorbed here; any other Exception is rethrown untouched, and
    // exceptions not derived from Exception are not caught at all.
    try {
        step();
    } catch (const Exception& e) {
        if (!IsDatabaseError(e))
            throw;
        ShowError(DatabaseErrorText + QStringLiteral("\r\n\r\n") + fileName + QStringLiteral("\r\n") +
                  e.Message());
        Log.SendError(logPrefix + e.Message());
        StartupFailed = true;
    }
}

} // namespace

TDM::TDM(TProgressHandler progress) : FProgress(std::move(progress)) {
    // DM points here before the start-up steps run.
    DM = this;
    DataModuleCreate();
}

TDM::~TDM() {
    DataModuleDestroy();
    if (DM == this)
        DM = nullptr;
}

void TDM::ShowProgress(const QString& text) const {
    if (FProgress)
        FProgress(text);
}

void TDM::DataModuleCreate() {
    // The data path and the log always come first, so a failure in any later step can be written
    // to the log file.
    InitDataPath();
    InitLogFile();
    // Once a step sets StartupFailed, every later step is skipped. If InitAudio fails, for
    // example, InitRex through FixUpLibrary never run, and DB stays null.
    for (void (TDM::*step)() : {&TDM::InitAudio, &TDM::InitRex, &TDM::InitIniFile, &TDM::InitSettings,
                                &TDM::InitDatabase, &TDM::CheckLibraryWritable, &TDM::FixUpLibrary})
        if (!StartupFailed)
            (this->*step)();
}

void TDM::DataModuleDestroy() {
    // The wait lasts at most DetachedWorkPatience, which is two seconds. The settings are saved
    // before the possible immediate exit, so they are kept either way.
    const bool detachedWorkEnded = TDetachedWork::WaitAll(DetachedWorkPatience);
    SaveSettings();
    if (!detachedWorkEnded)
        EndLeavingDetachedWork();
    // This is reached only when all detached work has ended, because the exit above never returns,
    // so nothing still running uses these objects as they are freed. The library lock is released
    // after the connection closes.
    Audio.reset();
    Rex.reset();
    if (DB) {
        DB->Close();
        DB.reset();
    }
    FLibraryLock.reset();
}

// A settings file that cannot be written must not take the shut-down with it.
void TDM::SaveSettings() {
    // Without settings (start-up failed before InitSettings), there is nothing to save.
    if (!AppSettings)
        return;
    try {
        AppSettings->Save();
    } catch (const EIniFileError& e) {
        ReportSettingsNotSaved(RegIniFile, e);
    }
    // The settings are freed even after a failed save. Only EIniFileError is turned into a report;
    // other exceptions propagate.
    AppSettings.reset();
}

// Work held up by storage that stopped answering (a scan writing to a library
// on a share that hung) still uses the engine and its own connection: the
// program ends without freeing them under it. What it committed is in the
// library; the batch in flight is lost, and the next scan finds those files again.
void TDM::EndLeavingDetachedWork() {
    Log.SendWarningFmt(QStringLiteral("Ending while %d background tasks wait for their storage"),
                       {TDetachedWork::Running()});
    Log.SendInfo(QStringLiteral("Crateon closed"));
    // std::_Exit runs no destructors or atexit handlers, so nothing the waiting work still uses is
    // torn down under it. The exit code is 0, as for a normal close.
    std::_Exit(0);
}

void TDM::InitDataPath() {
    const TVersionInfo version;
    // The data folder is the per-user generic data location followed by the company and product
    // names from the version information. mkpath creates any missing levels.
    DataPath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
               version.CompanyName() + QLatin1Char('/') + version.ProductName();
    QDir().mkpath(DataPath);
}

// Information and above until the settings say otherwise.
void TDM::InitLogFile() {
    Log.SetFileName(DataPath + QLatin1Char('/') + BaseName + QStringLiteral(".log"));
    Log.SetMinimumLevel(TChLog::TLevel::Info);
    RouteQtMessagesToLog();
}

void TDM::InitAudio() {
    try {
        // Only EAudioEngine becomes the closing message and StartupFailed; any other exception
        // leaves the constructor.
        Audio = std::make_unique<TAudioEngine>();
    } catch (const EAudioEngine& e) {
        ShowError(QStringLiteral("A problem occurred while attempting to initialise the audio library.\r\n"
                                 "The application will now close."));
        Log.SendError(QStringLiteral("Unable to initialise the audio library: ") + e.Message());
        StartupFailed = true;
    }
}

void TDM::InitRex() {
    try {
        Rex = std::make_unique<TRex>();
    } catch (const ERex& e) {
        ShowError(QStringLiteral(
            "A problem occurred while attempting to initialise the Propellerheads ReCycle (REX) "
            "library.\r\nThe application will now close."));
        Log.SendError(QStringLiteral("Unable to initialise the REX library: ") + e.Message());
        StartupFailed = true;
    }
}

void TDM::InitIniFile() {
    // The settings file sits beside the log in the data folder.
    RegIniFile.SetPath(DataPath + QLatin1Char('/') + BaseName + QStringLiteral(".ini"));
}

void TDM::InitSettings() {
    AppSettings = std::make_unique<TAppSettings>();
    AppSettings->SetRegIniFile(&RegIniFile);
    AppSettings->Load();
    // From here on, the log level follows the settings, with Info passed as the fallback to
    // LevelNamed.
    Log.SetMinimumLevel(TChLog::LevelNamed(AppSettings->LogLevel(), TChLog::TLevel::Info));
}

void TDM::Reopen() {
    DB->Open();
}

bool TDM::LibraryHeldElsewhere() const {
    // This is true only when a lock object exists and failed to get the lock. Before InitDatabase,
    // or after a successful TryLock, it is false.
    return FLibraryLock && !FLibraryLock->Held();
}

void TDM::InitDatabase() {
    Log.SendInfo(QStringLiteral("Initialising database"));
    // An empty DatabasePath setting means the data folder. A setting of "/data" or "/data/" gives
    // "/data/Crateon.db3".
    QString folder = AppSettings->DatabasePath().isEmpty() ? DataPath : AppSettings->DatabasePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + BaseName + QStringLiteral(".db3");
    CatchDatabaseErrors(QStringLiteral("Unable to initialise the database: "), path, [this, &path] {
        FLibraryLock = std::make_unique<TLibraryLock>(path);
        // A lock held elsewhere does not stop start-up: the library still opens, and
        // CheckLibraryWritable later makes it read-only.
        if (!FLibraryLock->TryLock())
            Log.SendWarning(QStringLiteral("The library is held elsewhere: ") + FLibraryLock->Holder());
        DB = std::make_unique<TSamplesDatabase>();
        DB->SetDatabaseName(path);
        DB->OpenWithAutoCreate();
        // This is read right after opening, because Created tells whether OpenWithAutoCreate had
        // to make the file. A new file skips both the upgrade notice and the backup.
        const bool DatabaseExisted = !DB->Created();
        const int version = DB->SchemaVersion();
        Log.SendDebugFmt(QStringLiteral("Database opened and at schema version %d"), {version});
        // A schema newer than this build knows shows a warning and then throws, which ends this
        // step before anything is written.
        if (version > TSchemaUpdater::LatestSchemaVersion) {
            ShowError(QStringLiteral(
                "The database structure appears to have been upgraded to a later version than this version "
                "of the "
                "application expects. \r\n\r\nThis can happen if a later version of the application has been "
                "used "
                "previously and you have then reverted to an older version of the application. Please ensure "
                "you "
                "are using the latest version otherwise this could cause the database to become corrupted."));
            ExceptionHelper::ThrowDatabaseSchemaAtHigherLevelError(version,
                                                                   TSchemaUpdater::LatestSchemaVersion);
        }
        if (version < TSchemaUpdater::LatestSchemaVersion) {
            if (DatabaseExisted)
                ShowInfo(QStringLiteral("This is the first time you have run this version of the "
                                        "application, and the database now "
                                        "needs to be upgraded to support new functionality.\r\n\r\nA backup "
                                        "copy of your existing "
                                        "database will be made prior to the upgrade."));
            // An upgrade needs the file to itself. When someone else holds the lock, this throws
            // before any backup or schema change.
            if (LibraryHeldElsewhere())
                throw EDatabaseError(QStringLiteral("The library needs an upgrade, but ") +
                                     FLibraryLock->Holder());
            UpgradeDatabase(!DatabaseExisted);
        }
        // Write-ahead logging is switched on only when this process holds the lock.
        if (!LibraryHeldElsewhere())
            DB->UseWriteAheadLog();
    });
}

void TDM::UpgradeDatabase(bool DatabaseIsNew) {
    Log.SendDebug(QStringLiteral("Upgrading database"));
    // This has its own catch, so an upgrade failure is reported with the upgrade prefix and the
    // library's name and is not rethrown. InitDatabase then carries on to its write-ahead step
    // with StartupFailed set.
    CatchDatabaseErrors(QStringLiteral("Unable to upgrade the database: "), DB->DatabaseName(),
                        [this, DatabaseIsNew] {
                            if (!DatabaseIsNew) {
                                ShowProgress(QStringLiteral("Creating database backup"));
                                const QString path = DB->DatabaseName();
                                // The connection is closed so the copy is taken from the closed
                                // file. It is reopened before the schema update runs.
                                DB->Close();
                                BackupDatabase(path);
                                Reopen();
                            }
                            ShowProgress(QStringLiteral("Upgrading database"));
                            TSchemaUpdater().Execute(*DB);
                            // Closing and reopening after the update leaves the connection open on
                            // the upgraded file.
                            DB->Close();
                            Reopen();
                        });
}

// A library that can be read but not written (a read-only file or folder, or a
// lock another program holds) is still worth browsing: say so once, leave out
// the writes that only keep statistics, and let the window disable the rest.
void TDM::CheckLibraryWritable() {
    // The lock holder takes precedence. Otherwise WriteProblem gives the reason the file cannot be
    // written, which is empty when it can be.
    QString reason = LibraryHeldElsewhere() ? FLibraryLock->Holder() : DB->WriteProblem();
    if (reason.isEmpty())
        return;
    // When the lock is held elsewhere, the reason already names the holder. Otherwise any holder
    // of the file is appended as ", held by " plus its name.
    if (!LibraryHeldElsewhere())
        if (const QString holder = LockHolderOf(DB->DatabaseName()); !holder.isEmpty())
            reason += QStringLiteral(", held by ") + holder;
    DB->SetReadOnly(reason);
    Log.SendWarning(QStringLiteral("The library cannot be changed: ") + reason);
    ShowWarningFmt(
        QStringLiteral("The library %s can be read but not changed (%s).\r\n\r\nYou can browse and "
                       "preview samples, but ratings, tags, groups, the preview history and scans "
                       "cannot be saved until the library can be written again."),
        {DB->DatabaseName(), reason});
}

// A library that cannot be written gets its fix-ups when it next can.
void TDM::FixUpLibrary() {
    // Fix-ups write to the library, so a read-only library skips them.
    if (DB->ReadOnly())
        return;
    CatchDatabaseErrors(QStringLiteral("Unable to update the library: "), DB->DatabaseName(), [this] {
        // A log entry is made only when at least one fix-up was applied; a count of zero stays
        // silent.
        if (const int made = ApplyLibraryFixUps(*DB))
            Log.SendInfoFmt(QStringLiteral("Library fix-ups made: %d"), {made});
    });
}

void TDM::BackupDatabase(const QString& ADatabaseFilename) {
    // The backup name is derived from the library's name and the current time.
    const QString backup = MakeBackupFileName(ADatabaseFilename, QDateTime::currentDateTime());
    Log.SendDebugFmt(QStringLiteral("Creating backup of database to file %s"), {backup});
    // QFile::copy never replaces an existing file: two backups in one millisecond fail.
    if (!QFile::copy(ADatabaseFilename, backup)) {
        ShowError(QStringLiteral("A problem occurred while trying to make a backup copy of the database."));
        ExceptionHelper::ThrowDatabaseBackupError();
    }
    Log.SendInfo(QStringLiteral("Backup completed"));
}

TBrowserContext TDM::BrowserContext() {
    // Every owned object is dereferenced, so call this only after a start-up that left
    // StartupFailed clear; a failed step can leave some of them null.
    return {*DB, *Audio, *Rex, *AppSettings, RegIniFile, DataPath};
}
