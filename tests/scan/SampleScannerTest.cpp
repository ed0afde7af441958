#include "scan/SampleScanner.h"

#include "ScanFixture.h"
#include "support/RexFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <fcntl.h>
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

} // namespace

TEST_F(ScanFixture, NewFilesAreRecordedWithTheirProperties) {
    Wav(QStringLiteral("Drums/kick 01.wav"), {44100, 1, 22050});
    const QString loop = Wav(QStringLiteral("Loops/groove.wav"), {48000, 2, 96000});
    AppendChunk(loop, "acid", AcidChunk(126.0f, 57));
    WriteSoundFile(root + QStringLiteral("Loops/pad.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                   {96000, 2, 9600});
    WriteWholeFile(root + QStringLiteral("Loops/break.rx2"), TwoSecondRex2Loop());
    db.FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    WriteWholeFile(root + QStringLiteral("Drums/kit.nki"), "patch");
    WriteWholeFile(root + QStringLiteral("Drums/readme.txt"), "text");
    Wav(QStringLiteral("Drums/._kick 01.wav"));
    Wav(QStringLiteral(".trash/old.wav"));

    EXPECT_EQ(Scan(), std::pair(5, 0));
    // The hidden folder is passed over, but not without a word.
    const QList<TScanErrorLog::TEntry> problems = Problems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].File, root + QStringLiteral(".trash/"));
    EXPECT_EQ(problems[0].Reason, QStringLiteral("Not scanned: the folder's name begins with \".\""));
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
    db.FileTypes().Disable(FileTypeId(2)); // AIFF
    EXPECT_EQ(Scan(), std::pair(0, 0));
    db.FileTypes().Enable(FileTypeId(2));
    EXPECT_EQ(Scan(), std::pair(1, 0));
}

// Every name AIFF files go by is scanned, and each file gets one answer: an AIFF
// file named .wav is recorded without being listed as a problem too.
TEST_F(ScanFixture, AiffFilesUnderEveryNameAreRecordedOnce) {
    for (const char* name : {"a.aif", "b.aiff", "c.AIFF", "d.aifc", "aiff-inside.wav"})
        WriteSoundFile(root + QString::fromLatin1(name), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {44100, 2, 441});
    WriteSoundFile(root + QStringLiteral("e.aifc"), SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {44100, 1, 441});
    EXPECT_EQ(Scan(), std::pair(6, 0));
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_EQ(Row(QStringLiteral("aiff-inside")).Channels, 2);
    EXPECT_EQ(Row(QStringLiteral("e")).Channels, 1);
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
        TSqliteQuery query(&observer);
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
    WriteWholeFile(root + QStringLiteral("two\nlines.wav"), {});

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
        {QStringLiteral("two\nlines.wav"), formatText},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(reasons.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(reasons.value(QStringLiteral("broken.rx2")).startsWith(QStringLiteral("REX_ERROR - ")));
    EXPECT_EQ(reasons.size(), 8);
    EXPECT_EQ(ReadWholeFile(logName).count("\n"), 8) << "one line a problem";
    EXPECT_EQ(Row(QStringLiteral("good, \"quoted\" 'name' ü")).Channels, 2);
}

// A loop is listed as long as its preview plays: at the tempo it was recorded at,
// whatever tempo its header gives.
TEST(SampleProperties, RexDurationIsTheLengthOfItsRenderAtItsOwnTempo) {
    const struct {
        std::uint32_t HeaderTempo, OriginalTempo, PpqLength, SampleRate;
        int Milliseconds;
    } cases[] = {
        {120000, 120000, 2 * 15360, 44100, 1000},
        {120000, 120000, 4 * 15360, 44100, 2000},
        {120000, 93268, 61440, 44100, 2573},  // the header says 2 s
        {450000, 120000, 61440, 11025, 2000}, // the header says 0.53 s
    };
    for (const auto& c : cases) {
        TREXInfo info;
        info.Tempo = c.HeaderTempo;
        info.OriginalTempo = c.OriginalTempo;
        info.PPQLength = c.PpqLength;
        info.SampleRate = c.SampleRate;
        info.Channels = 1;
        EXPECT_EQ(TSamplePropertiesReader::RexDuration(info), c.Milliseconds) << c.OriginalTempo;
    }
}

// A scan writes through a write-ahead log; afterwards the library file is as the
// program keeps it: its usual journal, full flushing, no log file beside it.
TEST_F(ScanFixture, TheLibraryGetsItsJournalBackAfterAScan) {
    db.SetLockingMode(TLockingMode::lmExclusive);
    const auto pragma = [this](const char* name) { return db.PragmaValue(QString::fromLatin1(name)); };
    const QString journal = pragma("journal_mode");
    const QString synchronous = pragma("synchronous");
    const QString checkpoint = pragma("wal_autocheckpoint");
    for (int i = 0; i < 3; ++i)
        Wav(QStringLiteral("f%1.wav").arg(i));
    EXPECT_EQ(Scan(), std::pair(3, 0));
    EXPECT_EQ(pragma("journal_mode"), journal);
    EXPECT_EQ(pragma("synchronous"), synchronous);
    EXPECT_EQ(pragma("wal_autocheckpoint"), checkpoint);
    EXPECT_FALSE(QFile::exists(db.DatabaseName() + QStringLiteral("-wal")));
    db.Close();
    db.Open();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS N FROM Sample")), 3);
}

namespace {

// Writes a file through a folder's descriptor: deep down, paths cannot name it.
void WriteAt(int folder, const char* name, const QByteArray& bytes) {
    const int file = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0) << name;
    ASSERT_EQ(::write(file, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(file);
}

// A chain of folders "d" inside "d", deeper than a path can reach, made (and
// removed) through descriptors; folder(level, descriptor) runs at each level.
void MakeChain(const QString& base, int depth, const std::function<void(int level, int folder)>& folder) {
    int current = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(current, 0);
    for (int level = 1; level <= depth; ++level) {
        ASSERT_EQ(::mkdirat(current, "d", 0700), 0) << level;
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        ASSERT_GE(next, 0) << level;
        current = next;
        folder(level, current);
    }
    ::close(current);
}

// GNU rm removes trees of any depth; the library's remove_all stops at PATH_MAX.
void RemoveTree(const QString& path) {
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), path});
}

} // namespace

// Folders are opened through their parent's descriptor, so depth is no limit:
// files at any depth are found, those whose path is too long to be opened are
// logged, and the walk comes back up through the folders whose descriptors it
// had to give up on the way down.
TEST_F(ScanFixture, DeepTreesAreWalkedToTheBottom) {
    const QString base = root + QStringLiteral("deep");
    QDir().mkpath(base);
    const QByteArray wav = ReadWholeFile(Wav(QStringLiteral("top.wav")));
    constexpr int Depth = 2100; // 4,200 bytes of "d/" alone
    MakeChain(base, Depth, [&](int level, int folder) {
        if (level == 40 || level == Depth)
            WriteAt(folder, level == Depth ? "bottom.wav" : "middle.wav", wav);
        if (level == 1 || level == 40) { // siblings the walk may list after "d"
            for (const char* sibling : {"a", "e", "m", "x"}) {
                ::mkdirat(folder, sibling, 0700);
                const int siblingFolder = ::openat(folder, sibling, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                WriteAt(siblingFolder, "beside.wav", wav);
                ::close(siblingFolder);
            }
        }
    });
    const auto [added, updated] = Scan();
    RemoveTree(base);
    EXPECT_EQ(added, 1 + 1 + 2 * 4); // top, middle and the eight beside the chain
    const QList<TScanErrorLog::TEntry> problems = Problems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].File.endsWith(QStringLiteral("/d/d/bottom.wav")));
    EXPECT_GT(problems[0].File.size(), PATH_MAX);
    EXPECT_EQ(problems[0].Reason, QStringLiteral("Path name is too long (maximum is 4096 characters)"));
}

// Files that cannot be read are the scan error log's business alone; the
// preview's own opens still leave their line in the diagnostic log.
TEST_F(ScanFixture, AScanLeavesTheDiagnosticLogAlone) {
    QByteArray noise(4096, 0);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    WriteWholeFile(root + QStringLiteral("noise.wav"), noise);
    WriteWholeFile(root + QStringLiteral("empty.wav"), {});
    // A WAV header that promises a codec no decoder has.
    const QString odd = Wav(QStringLiteral("odd.wav"));
    QByteArray bytes = ReadWholeFile(odd);
    qToLittleEndian(uint16_t(0x7777), bytes.data() + 20);
    WriteWholeFile(odd, bytes);
    WriteWholeFile(root + QStringLiteral("cut.wma"),
                   QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c") + noise);
    // An MP3 with a damaged stretch, which its decoder complains about as it counts the length.
    const QString damaged = root + QStringLiteral("damaged.mp3");
    WriteSoundFile(damaged, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, {44100, 2, 88200});
    bytes = ReadWholeFile(damaged);
    bytes.replace(bytes.size() / 2, noise.size(), noise);
    WriteWholeFile(damaged, bytes);
    Log.SendDebug(QStringLiteral("before the scan"));
    const QByteArray before = ReadWholeFile(Log.FileName());

    EXPECT_EQ(Scan(), std::pair(1, 0));
    EXPECT_EQ(Problems().size(), 4);
    EXPECT_EQ(ReadWholeFile(Log.FileName()).mid(before.size()).toStdString(), "");

    EXPECT_THROW(audio.Open(root + QStringLiteral("noise.wav"), false), EAudioEngine);
    EXPECT_TRUE(ReadWholeFile(Log.FileName()).mid(before.size()).contains("Unable to open"));
}
