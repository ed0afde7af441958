#include "scan/SampleScanner.h"

#include "audio/BassAudio.h"
#include "core/ChLog.h"
#include "db/DISQLite3UniDirQuery.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "rex/Rex.h"
#include "scan/ScanErrorLog.h"
#include "support/AudioFiles.h"
#include "support/RexFiles.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Le32(uint32_t value) {
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Adds a chunk at the end of a RIFF file and corrects the RIFF size.
void AppendChunk(const QString& path, const char* id, const QByteArray& data) {
    QByteArray bytes = ReadWholeFile(path) + QByteArray(id, 4) + Le32(uint32_t(data.size())) + data;
    qToLittleEndian(uint32_t(bytes.size() - 8), bytes.data() + 4);
    WriteWholeFile(path, bytes);
}

QByteArray AcidChunk(float tempo, uint16_t root) {
    uint32_t tempoBits = 0;
    std::memcpy(&tempoBits, &tempo, 4);
    QByteArray data =
        Le32(0x02) + QByteArray(2, 0) + QByteArray(6, 0) + Le32(8) + QByteArray(4, 0) + Le32(tempoBits);
    qToLittleEndian(root, data.data() + 4);
    qToLittleEndian(uint16_t(3), data.data() + 16);
    qToLittleEndian(uint16_t(4), data.data() + 18);
    return data;
}

struct TRow {
    QString Name;
    int SampleRate = 0, Channels = 0, Bits = 0, Duration = 0;
    double Tempo = 0;
    int Numerator = 0, Denominator = 0, Root = 0;
    qint64 Size = 0;
    QDateTime Modified;
};

// A library, the audio engine, the REX support and a tree of sample files.
struct ScanFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("Samples")) + QLatin1Char('/');
    QString logName = dir.filePath(QStringLiteral("SampleScanError.log"));
    QString previousLog = Log.FileName();
    TSamplesDatabase db;
    TBassAudio audio;
    TRex rex;
    TScanErrorLog errorLog{logName};
    TSamplePropertiesReader reader{audio, rex};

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
        std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString());
    }

    QString Wav(const QString& relative, const TTestSignal& signal = {44100, 2, 4410}) {
        const QString path = root + relative;
        QDir().mkpath(QFileInfo(path).path());
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, signal);
        return path;
    }
    std::pair<int, int> Scan(const QStringList& directories = {}, TSampleScanner* use = nullptr) {
        TSampleScanner scanner(db, reader, errorLog);
        TSampleScanner& s = use ? *use : scanner;
        s.Scan(directories.isEmpty() ? QStringList{root} : directories);
        return {s.NumNewSamples(), s.NumUpdatedSamples()};
    }
    qint64 Count(const QString& sql) {
        TDISQLite3UniDirQuery query(&db);
        query.SetSelectSQL(sql);
        query.Open();
        return query.Eof() ? -1 : query.FieldByName(QStringLiteral("N")).AsInteger();
    }
    TRow Row(const QString& name) {
        TDISQLite3UniDirQuery query(&db);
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

} // namespace

TEST_F(ScanFixture, NewFilesAreRecordedWithTheirProperties) {
    Wav(QStringLiteral("Drums/kick 01.wav"), {44100, 1, 22050});
    const QString loop = Wav(QStringLiteral("Loops/groove.wav"), {48000, 2, 96000});
    AppendChunk(loop, "acid", AcidChunk(126.0f, 57));
    WriteSoundFile(root + QStringLiteral("Loops/pad.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                   {96000, 2, 9600});
    WriteWholeFile(root + QStringLiteral("Loops/break.rx2"), TwoSecondRex2Loop());
    db.AddCustomFileType(QStringLiteral("Kontakt"), QStringLiteral("nki"));
    WriteWholeFile(root + QStringLiteral("Drums/kit.nki"), "patch");
    WriteWholeFile(root + QStringLiteral("Drums/readme.txt"), "text");
    Wav(QStringLiteral("Drums/._kick 01.wav"));
    Wav(QStringLiteral(".trash/old.wav"));

    EXPECT_EQ(Scan(), std::pair(5, 0));
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Path")), 2);

    const TRow kick = Row(QStringLiteral("kick 01"));
    EXPECT_EQ(std::tuple(kick.SampleRate, kick.Channels, kick.Bits, kick.Duration),
              std::tuple(44100, 1, 16, 500));
    EXPECT_EQ(kick.Size, QFileInfo(root + QStringLiteral("Drums/kick 01.wav")).size());
    EXPECT_EQ(kick.Modified.toMSecsSinceEpoch(),
              QFileInfo(root + QStringLiteral("Drums/kick 01.wav")).lastModified().toMSecsSinceEpoch());
    const TRow groove = Row(QStringLiteral("groove"));
    EXPECT_EQ(std::tuple(groove.Tempo, groove.Numerator, groove.Denominator, groove.Root),
              std::tuple(126.0, 3, 4, 57));
    const TRow pad = Row(QStringLiteral("pad"));
    EXPECT_EQ(std::tuple(pad.SampleRate, pad.Bits, pad.Duration), std::tuple(96000, 24, 100));
    const TRow rexLoop = Row(QStringLiteral("break"));
    EXPECT_EQ(
        std::tuple(rexLoop.Duration, rexLoop.Tempo, rexLoop.Numerator, rexLoop.Denominator, rexLoop.Channels),
        std::tuple(2000, 120.0, 4, 4, 2));
    const TRow patch = Row(QStringLiteral("kit"));
    EXPECT_EQ(std::tuple(patch.SampleRate, patch.Channels, patch.Duration, patch.Size),
              std::tuple(0, 0, 0, qint64(5)));
}

TEST_F(ScanFixture, OnlyChangedOrFlaggedFilesAreReadAgain) {
    const QString kick = Wav(QStringLiteral("kick.wav"));
    const QString snare = Wav(QStringLiteral("snare.wav"));
    Wav(QStringLiteral("hat.wav"));
    ASSERT_EQ(Scan(), std::pair(3, 0));
    EXPECT_EQ(Scan(), std::pair(0, 0)) << "nothing changed";

    // New modification time: updated. New bytes but the old time: not.
    QFile touched(kick);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    touched.close();
    const QDateTime snareTime = QFileInfo(snare).lastModified();
    WriteSoundFile(snare, SF_FORMAT_WAV | SF_FORMAT_PCM_24, {44100, 2, 4410});
    QFile same(snare);
    ASSERT_TRUE(same.open(QIODevice::ReadWrite));
    same.setFileTime(snareTime, QFileDevice::FileModificationTime);
    same.close();
    db.Execute("UPDATE Sample SET ForceRescan = 1 WHERE Name = 'hat'");
    EXPECT_EQ(Scan(), std::pair(0, 2));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Sample WHERE ForceRescan = 1")), 0);
    EXPECT_EQ(Row(QStringLiteral("snare")).Bits, 16);
}

TEST_F(ScanFixture, DisabledTypesAreSkippedUntilEnabled) {
    WriteSoundFile(root + QStringLiteral("tone.aif"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {44100, 2, 441});
    db.DisableFileType(2); // AIFF
    EXPECT_EQ(Scan(), std::pair(0, 0));
    db.EnableFileType(2);
    EXPECT_EQ(Scan(), std::pair(1, 0));
}

TEST_F(ScanFixture, NestedAndSiblingDirectoriesAreWalkedOnce) {
    Wav(QStringLiteral("Sub/a.wav"));
    Wav(QStringLiteral("b.wav"));
    const QString sibling = dir.filePath(QStringLiteral("Samples2"));
    const QString dashed = dir.filePath(QStringLiteral("Samples-b"));
    QDir().mkpath(sibling);
    WriteSoundFile(sibling + QStringLiteral("/c.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    QDir().mkpath(dashed);
    EXPECT_EQ(Scan({root + QStringLiteral("Sub/"), sibling, root, dashed}), std::pair(3, 0));
}

TEST_F(ScanFixture, NamesDifferingInCaseAreDifferentSamples) {
    Wav(QStringLiteral("Kick.WAV"));
    Wav(QStringLiteral("kick.wav"));
    Wav(QStringLiteral("Drums/x.wav"));
    Wav(QStringLiteral("drums/x.wav"));
    EXPECT_EQ(Scan(), std::pair(4, 0));
    EXPECT_EQ(Scan(), std::pair(0, 0));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Path")), 3);
}

TEST_F(ScanFixture, WritesAreCommittedTwoHundredAtATime) {
    const QString first = Wav(QStringLiteral("000.wav"), {44100, 1, 10});
    for (int i = 1; i < 201; ++i)
        QFile::copy(first, root + QStringLiteral("%1.wav").arg(i, 3, 10, QLatin1Char('0')));
    TSamplesDatabase observer;
    observer.SetDatabaseName(db.DatabaseName());
    observer.Open();
    QList<qint64> committed;
    TSampleScanner scanner(db, reader, errorLog);
    scanner.OnCountsChanged = [&] { // after each write, before it is counted towards the batch
        TDISQLite3UniDirQuery query(&observer);
        query.SetSelectSQL(QStringLiteral("SELECT COUNT(*) AS N FROM Sample"));
        query.Open();
        committed.append(query.FieldByName(QStringLiteral("N")).AsInteger());
    };
    EXPECT_EQ(Scan({}, &scanner), std::pair(201, 0));
    EXPECT_EQ(committed.first(), 0);
    EXPECT_EQ(committed.last(), 200); // the 201st write sees the first batch committed
    EXPECT_EQ(QSet<qint64>(committed.begin(), committed.end()), QSet<qint64>({0, 200}));
    observer.Close();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Sample")), 201);
}

TEST_F(ScanFixture, StoppingKeepsWhatWasRecorded) {
    for (int i = 0; i < 10; ++i)
        Wav(QStringLiteral("d%1/f.wav").arg(i));
    TSampleScanner scanner(db, reader, errorLog);
    scanner.OnCountsChanged = [&] {
        if (scanner.NumNewSamples() == 3)
            scanner.Stop();
    };
    Scan({root, dir.filePath(QStringLiteral("other"))}, &scanner);
    EXPECT_TRUE(scanner.Cancelled());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Sample")), 3);
}

TEST_F(ScanFixture, BadFilesAreLoggedAndTheRestRecorded) {
    Wav(QStringLiteral("good, \"quoted\" 'name' ü.wav"));
    WriteWholeFile(root + QStringLiteral("empty.wav"), {});
    QByteArray noise(2048, 0);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    WriteWholeFile(root + QStringLiteral("noise.wav"), noise);
    const QString cut = Wav(QStringLiteral("cut.wav"), {44100, 2, 44100});
    WriteWholeFile(cut, ReadWholeFile(cut).left(3000));
    AppendChunk(Wav(QStringLiteral("badacid.wav")), "acid", QByteArray(20, 0));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("pipe.wav")).constData(), 0600), 0);
    ::symlink(QFile::encodeName(root).constData(),
              QFile::encodeName(root + QStringLiteral("loop")).constData());
    ::symlink("/nowhere/gone.wav", QFile::encodeName(root + QStringLiteral("dangling.wav")).constData());
    std::fclose(std::fopen((QFile::encodeName(root) + "bad\xff.wav").constData(), "w"));
    WriteWholeFile(root + QStringLiteral("broken.rx2"), "CAT junk");

    EXPECT_EQ(Scan(), std::pair(3, 0)); // the good one, the truncated one and the one with a bad acid chunk
    QMap<QString, QString> reasons;
    for (const auto& entry : Problems())
        reasons.insert(QFileInfo(entry.File).fileName(), entry.Reason);
    const QString formatText =
        QStringLiteral("The format of this file is unsupported or the file may be corrupt");
    const QMap<QString, QString> expected = {
        {QStringLiteral("bad\uFFFD.wav"),
         QStringLiteral("The file name is not valid UTF-8, so the file cannot be recorded")},
        {QStringLiteral("badacid.wav"),
         QStringLiteral("File %1badacid.wav contains invalid Acid information.").arg(root)},
        {QStringLiteral("dangling.wav"), QStringLiteral("Unable to retrieve file modified date/time")},
        {QStringLiteral("empty.wav"), formatText},
        {QStringLiteral("noise.wav"), formatText},
        {QStringLiteral("pipe.wav"), QStringLiteral("Not a regular file")},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(reasons.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(reasons.value(QStringLiteral("broken.rx2")).startsWith(QStringLiteral("REX_ERROR - ")));
    EXPECT_EQ(reasons.size(), 7);
    EXPECT_EQ(Row(QStringLiteral("good, \"quoted\" 'name' ü")).Channels, 2);
}

TEST(SampleProperties, RexDurationIsTheLoopsQuarterNotesAtItsTempo) {
    EXPECT_EQ(TSamplePropertiesReader::RexDuration(120000, 2 * 15360), 1000);
    EXPECT_EQ(TSamplePropertiesReader::RexDuration(120000, 4 * 15360), 2000);
    EXPECT_EQ(TSamplePropertiesReader::RexDuration(93300, 61440), 2572);
}

// A scan writes through a write-ahead log; afterwards the library file is as the
// program keeps it: its usual journal, full flushing, no log file beside it.
TEST_F(ScanFixture, TheLibraryGetsItsJournalBackAfterAScan) {
    db.SetLockingMode(TLockingMode::lmExclusive);
    const auto pragma = [this](const char* name) { return db.PragmaValue(QString::fromLatin1(name)); };
    const QString journal = pragma("journal_mode");
    const QString synchronous = pragma("synchronous");
    for (int i = 0; i < 3; ++i)
        Wav(QStringLiteral("f%1.wav").arg(i));
    EXPECT_EQ(Scan(), std::pair(3, 0));
    EXPECT_EQ(pragma("journal_mode"), journal);
    EXPECT_EQ(pragma("synchronous"), synchronous);
    EXPECT_FALSE(QFile::exists(db.DatabaseName() + QStringLiteral("-wal")));
    db.Close();
    db.Open();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Sample")), 3);
}
