#include "ScanFixture.h"

#include "analysis/Fingerprint.h"

#include <QMap>
#include <filesystem>
#include <utime.h>

namespace {

// What the user gave a sample, and where its file is.
struct TUserData {
    QString Data;
    QString File;
};

void Rename(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString());
}

void SetModified(const QString& path, qint64 epochSeconds) {
    const utimbuf times{epochSeconds, epochSeconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

struct MovedSamples : ScanFixture {
    int moved = 0;

    void Folder(const QString& folder, const QString& prefix, int count) {
        for (int i = 0; i < count; ++i)
            Wav(QStringLiteral("%1/%2%3.wav").arg(folder, prefix).arg(i, 4, 10, QLatin1Char('0')),
                {44100, 1, 64 + i % 7});
    }
    std::pair<int, int> ScanCountingMoves() {
        TSampleScanner scanner(db, reader, errorLog);
        const auto counts = Scan({}, &scanner);
        moved = scanner.NumMovedSamples();
        return counts;
    }
    // Ratings, comments, preview history, a group and a tag for every sample.
    void Annotate() {
        db.Execute("UPDATE Sample SET Rating = 1 + ID % 5, Comment = 'note ' || ID, PreviewCount = ID,\n"
                   "  LastPreviewDateTime = 2460000.5 + ID");
        db.Execute("DELETE FROM SampleTag; DELETE FROM SampleGroupSample;");
        db.Execute("INSERT OR IGNORE INTO SampleGroup (ID, Name) VALUES (100, 'Kit')");
        db.Execute("INSERT INTO SampleGroupSample SELECT 100, ID FROM Sample");
        db.Execute("INSERT OR IGNORE INTO TagCategory (ID, Name) VALUES (100, 'Kind')");
        db.Execute("INSERT OR IGNORE INTO Tag (ID, CategoryID, Name) VALUES (100, 100, 'Dry')");
        db.Execute("INSERT INTO SampleTag SELECT ID, 100 FROM Sample WHERE ID % 2 = 0");
    }
    QMap<qint64, TUserData> UserData() {
        TSqliteQuery query(&db);
        query.SetSelectSQL(QStringLiteral(
            "SELECT S.ID, P.Name || S.Name || '.' || S.Extension AS File,\n"
            "  S.Rating || '|' || S.Comment || '|' || S.PreviewCount || '|' || S.LastPreviewDateTime || '|' "
            "||\n"
            "  (SELECT group_concat(SampleGroupID) FROM SampleGroupSample WHERE SampleID = S.ID) || '|' ||\n"
            "  ifnull((SELECT group_concat(TagID) FROM SampleTag WHERE SampleID = S.ID), '') AS Data\n"
            "FROM Sample S JOIN Path P ON P.ID = S.PathID"));
        QMap<qint64, TUserData> data;
        for (query.Open(); !query.Eof(); query.Next())
            data.insert(query.FieldByName(QStringLiteral("ID")).AsInteger(),
                        {query.FieldByName(QStringLiteral("Data")).AsString(),
                         query.FieldByName(QStringLiteral("File")).AsString()});
        return data;
    }
    qint64 PathRows(const QString& folder) {
        TSqliteQuery query(&db);
        query.SetSelectSQL(QStringLiteral("SELECT count(*) AS N FROM Path WHERE Name = :Name"));
        query.SetParamByName(QStringLiteral("Name"), folder);
        query.Open();
        return query.FieldByName(QStringLiteral("N")).AsInteger();
    }
};

} // namespace

// A pack renamed and another moved into a sibling folder, found by a later scan
// (as when Crateon was closed meanwhile): every sample keeps its row, so nothing
// the user gave it is left behind and nothing is listed twice. A library whose
// files were last scanned by a build that did not record their identity
// recognises them by size and modification time instead.
TEST_F(MovedSamples, RenamedAndMovedFoldersKeepEverySample) {
    for (const bool identitiesKnown : {true, false}) {
        SCOPED_TRACE(identitiesKnown ? "by identity" : "by size and time");
        const QString pack = identitiesKnown ? QStringLiteral("Known") : QStringLiteral("Unknown");
        Folder(pack + QStringLiteral("/Drums"), pack + QStringLiteral("d"), 1000);
        Folder(pack + QStringLiteral("/Bass"), pack + QStringLiteral("b"), 1000);
        QDir().mkpath(root + pack + QStringLiteral("/Sibling"));
        ScanCountingMoves();
        Annotate();
        if (!identitiesKnown)
            db.Execute("DELETE FROM SampleFileIdentity");
        const QMap<qint64, TUserData> before = UserData();

        Rename(root + pack + QStringLiteral("/Drums"), root + pack + QStringLiteral("/Drums (old kit)"));
        Rename(root + pack + QStringLiteral("/Bass"), root + pack + QStringLiteral("/Sibling/Bass"));
        EXPECT_EQ(ScanCountingMoves(), std::make_pair(0, 0));
        EXPECT_EQ(moved, 2000);

        const QMap<qint64, TUserData> after = UserData();
        ASSERT_EQ(after.keys(), before.keys()); // no sample lost, none added
        int atTheirFiles = 0;
        for (auto sample = after.begin(); sample != after.end(); ++sample) {
            EXPECT_EQ(sample->Data, before[sample.key()].Data) << sample->File.toStdString();
            atTheirFiles += QFileInfo::exists(sample->File);
        }
        EXPECT_EQ(atTheirFiles, after.size());
        EXPECT_EQ(PathRows(root + pack + QStringLiteral("/Drums/")), 0);
        EXPECT_EQ(PathRows(root + pack + QStringLiteral("/Bass/")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS N FROM SampleFileIdentity")), after.size());
    }
}

// A file can only have moved when it is gone from where the library saw it: a
// copy beside the original (same size, same time) is a sample of its own.
TEST_F(MovedSamples, ACopyIsANewSampleAndTheOriginalKeepsItsRow) {
    const QString original = Wav(QStringLiteral("One/kick.wav"));
    Scan();
    Annotate();
    const QMap<qint64, TUserData> before = UserData();
    QDir().mkpath(root + QStringLiteral("Two"));
    ASSERT_TRUE(QFile::copy(original, root + QStringLiteral("Two/kick.wav")));
    SetModified(root + QStringLiteral("Two/kick.wav"), QFileInfo(original).lastModified().toSecsSinceEpoch());
    SetModified(original, QFileInfo(original).lastModified().toSecsSinceEpoch());

    EXPECT_EQ(ScanCountingMoves().first, 1);
    EXPECT_EQ(moved, 0);
    const QMap<qint64, TUserData> after = UserData();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.first().File, original);
    EXPECT_EQ(after.first().Data, before.first().Data);
}

// A file moved and then changed keeps its row and is read again.
TEST_F(MovedSamples, AMovedFileThatChangedIsReadAgain) {
    const QString original = Wav(QStringLiteral("One/loop.wav"));
    Scan();
    Annotate();
    const QMap<qint64, TUserData> before = UserData();
    const QString moved = root + QStringLiteral("Two/loop 120.wav");
    Rename(original, moved);
    SetModified(moved, 1700000000);

    EXPECT_EQ(ScanCountingMoves(), std::make_pair(0, 0));
    const QMap<qint64, TUserData> after = UserData();
    ASSERT_EQ(after.keys(), before.keys());
    EXPECT_EQ(after.first().File, moved);
    EXPECT_EQ(after.first().Data, before.first().Data);
    EXPECT_EQ(Row(QStringLiteral("loop 120")).Modified.toSecsSinceEpoch(), 1700000000);
}

namespace {

// What the analysis records of each sample's sound, as it records it.
void RecordSounds(MovedSamples& fixture) {
    TSqliteQuery query(&fixture.db);
    query.SetSelectSQL(
        QStringLiteral("SELECT S.ID, P.Name || S.Name || '.' || S.Extension AS File,\n"
                       "  S.FileSize, S.ModifiedDateTime FROM Sample S JOIN Path P ON P.ID = S.PathID"));
    for (query.Open(); !query.Eof(); query.Next()) {
        const QByteArray sound =
            FileFingerprint(fixture.reader.Decoders(), query.FieldByName(QStringLiteral("File")).AsString());
        fixture.db.Execute(
            QStringLiteral("INSERT INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, "
                           "Version, Fingerprint)\n"
                           "SELECT ID, FileSize, ModifiedDateTime, 1, X'%1' FROM Sample WHERE ID = %2")
                .arg(QString::fromLatin1(sound.toHex()))
                .arg(query.FieldByName(QStringLiteral("ID")).AsInteger())
                .toUtf8());
    }
}

} // namespace

// Fixed-length one-shots of a pack share size and time. Where the analysis
// recorded a sample's sound, a file of another sound does not take its row, and
// of two such samples renamed on another drive (no identity to go by) each
// file takes the one that sounds like it.
TEST_F(MovedSamples, TheRecordedSoundDecidesBetweenFilesOfOneSizeAndTime) {
    const qint64 packTime = 1700000000;
    const QString loud = Wav(QStringLiteral("Pack/loud.wav"), {44100, 1, 4410, 0.5});
    const QString soft = Wav(QStringLiteral("Pack/soft.wav"), {44100, 1, 4410, 0.25});
    for (const QString& file : {loud, soft})
        SetModified(file, packTime);
    Scan();
    RecordSounds(*this);
    Annotate();
    db.Execute("DELETE FROM SampleFileIdentity");
    const QMap<qint64, TUserData> before = UserData();

    Rename(loud, root + QStringLiteral("Pack/hit 2.wav"));
    Rename(soft, root + QStringLiteral("Pack/hit 1.wav"));
    ScanCountingMoves();
    EXPECT_EQ(moved, 2);
    QMap<qint64, TUserData> after = UserData();
    ASSERT_EQ(after.keys(), before.keys());
    for (auto sample = after.begin(); sample != after.end(); ++sample) {
        const bool wasLoud = before[sample.key()].File == loud;
        EXPECT_EQ(sample->File,
                  root + (wasLoud ? QStringLiteral("Pack/hit 2.wav") : QStringLiteral("Pack/hit 1.wav")));
        EXPECT_EQ(sample->Data, before[sample.key()].Data);
    }

    // The soft one deleted and a new sound of its size and time saved under another name.
    QFile::remove(root + QStringLiteral("Pack/hit 1.wav"));
    const QString other = Wav(QStringLiteral("Pack/other.wav"), {44100, 1, 4410, 0.125});
    SetModified(other, packTime);
    EXPECT_EQ(ScanCountingMoves().first, 1);
    EXPECT_EQ(moved, 0);
}
