/*
 * Gives scan tests a temporary folder that holds a library brought to the current schema, along
 * with an audio engine, a scan error log and a sample properties reader built on that engine.
 * SetUp points the global log into the folder and creates the library. TearDown closes the
 * library, restores the log and deletes the folder. Tests write WAV files under root with Wav, run
 * scans with Scan, and read results back through Count, Row and Problems.
 */
#pragma once

#include "audio/AudioEngine.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "db/SqliteQuery.h"
#include "rex/Rex.h"
#include "scan/SampleScanner.h"
#include "scan/ScanErrorLog.h"
#include "support/AudioFiles.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>

// One Sample row as Row reads it. A default row with an empty Name means that no sample had that
// name.
struct TRow {
    QString Name;
    int SampleRate = 0, Channels = 0, Bits = 0, Duration = 0;
    double Tempo = 0;
    int Numerator = 0, Denominator = 0, Root = 0;
    qint64 Size = 0;
    QDateTime Modified;
};

// A library, the audio engine and a tree of sample files.
struct ScanFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("Samples")) + QLatin1Char('/');
    QString logName = dir.filePath(QStringLiteral("SampleScanError.log"));
    // Captured at construction, before SetUp changes it, so that TearDown can put it back.
    QString previousLog = Log.FileName();
    TSamplesDatabase db;
    TAudioEngine audio;
    // Members are initialised in declaration order, so logName and audio are ready before errorLog
    // and reader use them.
    TScanErrorLog errorLog{logName};
    TSamplePropertiesReader reader{audio};

    void SetUp() override {
        Log.SetFileName(dir.filePath(QStringLiteral("Crateon.log")));
        QDir().mkpath(root);
        db.SetDatabaseName(dir.filePath(QStringLiteral("Crateon.db3")));
        db.OpenWithAutoCreate();
        TSchemaUpdater().Execute(db);
    }
    void TearDown() override {
        db.Close();
        Log.SetFileName(previousLog);
        std::error_code ignored; // a test that failed half-way may leave what cannot be removed
        // The error_code overload reports failures instead of throwing, so teardown never aborts
        // the test run.
        std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString(), ignored);
    }

    // Creates the parent folders first, so a relative name such as "Loops/a.wav" can lead into new
    // subfolders.
    QString Wav(const QString& relative, const TTestSignal& signal = {44100, 2, 4410}) {
        const QString path = root + relative;
        QDir().mkpath(QFileInfo(path).path());
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, signal);
        return path;
    }
    // Returns the new and updated counts. An empty list scans root. Passing a scanner lets a test
    // keep that scanner's state across calls, and the counts come from whichever scanner ran.
    std::pair<int, int> Scan(const QStringList& directories = {}, TSampleScanner* use = nullptr) {
        TSampleScanner scanner(db, reader, errorLog);
        TSampleScanner& s = use ? *use : scanner;
        s.Scan(directories.isEmpty() ? QStringList{root} : directories);
        return {s.NumNewSamples(), s.NumUpdatedSamples()};
    }
    qint64 Count(const QString& sql) {
        TSqliteQuery query(&db);
        query.SetSelectSQL(sql);
        query.Open();
        // The query must name its result column N, for example "SELECT COUNT(*) AS N FROM Sample".
        // When there is no row, the result is -1.
        return query.Eof() ? -1 : query.FieldByName(QStringLiteral("N")).AsInteger();
    }
    TRow Row(const QString& name) {
        TSqliteQuery query(&db);
        query.SetSelectSQL(
            QStringLiteral("SELECT Name, SampleRate, Channels, BitsPerSample, Duration, Tempo, "
                           "TimeSigNumerator, TimeSigDenominator, "
                           "RootNote, FileSize, ModifiedDateTime FROM Sample WHERE Name = :Name"));
        query.SetParamByName(QStringLiteral("Name"), name);
        query.Open();
        if (query.Eof())
            return {};
        auto field = [&](const char* column) { return query.FieldByName(QLatin1String(column)); };
        return {field("Name").AsString(),
                int(field("SampleRate").AsInteger()),
                int(field("Channels").AsInteger()),
                int(field("BitsPerSample").AsInteger()),
                int(field("Duration").AsInteger()),
                field("Tempo").AsFloat(),
                int(field("TimeSigNumerator").AsInteger()),
                int(field("TimeSigDenominator").AsInteger()),
                int(field("RootNote").AsInteger()),
                field("FileSize").AsInteger(),
                field("ModifiedDateTime").AsDateTime()};
    }
    QList<TScanErrorLog::TEntry> Problems() const { return TScanErrorLog::Read(logName); }
};
