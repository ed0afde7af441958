// crateon-scan: runs the scan engine over directories into a library file,
// without a display. Benchmarks and outside checks use it to drive real scans.
//
//   crateon-scan --library FILE [--error-log FILE] DIR...

#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/Exception.h"
#include "core/RegIniFile.h"
#include "db/LibraryLock.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "maintenance/ScanFolderChecks.h"
#include "scan/SampleScanner.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

void Fail(const QString& message) {
    std::fprintf(stderr, "crateon-scan: %s\n", qPrintable(message));
    std::exit(1);
}

// Opens or creates the library and brings it to the current schema, backing an
// older file up first, as the program does when it starts.
void OpenLibrary(TSamplesDatabase& db, const QString& path) {
    const bool existed = QFileInfo::exists(path);
    db.SetDatabaseName(path);
    db.OpenWithAutoCreate();
    const int version = db.SchemaVersion();
    if (version > TSchemaUpdater::LatestSchemaVersion)
        Fail(QStringLiteral("the library is at schema version %1, newer than this program knows")
                 .arg(version));
    if (version == TSchemaUpdater::LatestSchemaVersion)
        return;
    if (existed) {
        db.Close();
        const QString backup = MakeBackupFileName(path, QDateTime::currentDateTime());
        if (!QFile::copy(path, backup))
            Fail(QStringLiteral("unable to make a backup copy of the library as ") + backup);
        db.Open();
    }
    TSchemaUpdater().Execute(db);
}

// The library stores where samples lie as absolute paths, whatever folder the
// command was started in.
QStringList AbsoluteDirectories(const QStringList& directories) {
    QStringList absolute;
    for (const QString& directory : directories)
        absolute.append(QDir::cleanPath(QFileInfo(directory).absoluteFilePath()));
    return absolute;
}

} // namespace

// The program keeps its library beside its settings in the data folder. After a
// scan of that library the window shows its samples and counts the scanned
// folders among its scan folders, as after a scan it runs itself: otherwise the
// purge would take every scanned sample for one outside the library. A library
// elsewhere has no settings of its own to mark.
void RecordScanInSettings(const QString& library, const QStringList& directories) {
    const QFileInfo file(library);
    if (file.fileName() != QLatin1String("Crateon.db3"))
        return;
    TRegIniFile store(file.absolutePath() + QStringLiteral("/Crateon.ini"));
    TAppSettings settings;
    settings.SetRegIniFile(&store);
    settings.Load();
    settings.SetFirstScanCompleted(true);
    for (const QString& directory : directories) {
        const TScanFolderCheck check = CheckScanFolder(directory, settings.ScanDirectories());
        if (check.Problem.isEmpty())
            settings.ScanDirectories().append(check.Folder);
    }
    settings.Save();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scans sample folders into a Crateon library."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("library"), QStringLiteral("The library file."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("error-log"), QStringLiteral("Where the scan problems go."), QStringLiteral("FILE")});
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Folders to scan."),
                                 QStringLiteral("DIR..."));
    parser.process(app);
    const QString library = parser.value(QStringLiteral("library"));
    const QStringList directories = AbsoluteDirectories(parser.positionalArguments());
    if (library.isEmpty() || directories.isEmpty())
        parser.showHelp(2);
    const QString errorLogName =
        parser.isSet(QStringLiteral("error-log"))
            ? parser.value(QStringLiteral("error-log"))
            : QFileInfo(library).absolutePath() + QStringLiteral("/SampleScanError.log");
    try {
        for (const QString& missing : MissingDirectories(directories))
            Fail(QStringLiteral("no such directory: ") + missing);
        TLibraryLock lock(library);
        if (!lock.TryLock())
            Fail(QStringLiteral("the library cannot be written: ") + lock.Holder());
        TSamplesDatabase db;
        OpenLibrary(db, library);
        db.PrepareForBackgroundWriting();
        TAudioEngine audio;
        TScanErrorLog errorLog(errorLogName);
        errorLog.Reset();
        TSamplePropertiesReader reader(audio);
        TSampleScanner scanner(db, reader, errorLog);
        QElapsedTimer elapsed;
        elapsed.start();
        scanner.Scan(directories);
        const double seconds = elapsed.nsecsElapsed() / 1e9;
        const qsizetype problems = TScanErrorLog::Read(errorLogName).size();
        std::printf("new %d\nupdated %d\nproblems %lld\nseconds %.3f\n", scanner.NumNewSamples(),
                    scanner.NumUpdatedSamples(), static_cast<long long>(problems), seconds);
        db.Close();
        RecordScanInSettings(library, directories);
    } catch (const Exception& e) {
        Fail(e.Message());
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
