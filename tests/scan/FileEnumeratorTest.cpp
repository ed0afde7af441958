#include "scan/FileEnumerator.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the walk reported of a file, kept beyond the report.
struct TFoundRecord {
    QString Path;
    QString FileName;
    bool StatOk;
    bool IsRegular;
    qint64 Size;
    qint64 ModifiedMs;
};

struct WalkFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    TFileEnumerator enumerator;
    QStringList events; // "dir <path>", "file <path>", "bad <dir>"
    QList<TFoundRecord> found;

    void SetUp() override {
        enumerator.SetExtensions({QStringLiteral("wav"), QStringLiteral("RX2")});
        enumerator.OnBeginDirectory = [this](const QString& d) {
            events.append(QStringLiteral("dir ") + Rel(d));
        };
        enumerator.OnFoundFile = [this](const TFoundFile& f) {
            events.append(QStringLiteral("file ") + Rel(f.Directory + f.FileName()));
            found.append(
                {f.Directory + f.FileName(), f.FileName(), f.StatOk, f.IsRegular, f.Size, f.ModifiedMs});
        };
        enumerator.OnUnreadableName = [this](const QString& d, const QByteArray&) {
            events.append(QStringLiteral("bad ") + Rel(d));
        };
    }
    // QTemporaryDir cannot remove names that are not UTF-8.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString()); }
    QString Rel(const QString& path) const { return path.mid(root.size()); }
    void Touch(const QString& relative) {
        QDir().mkpath(QFileInfo(root + relative).path());
        WriteWholeFile(root + relative, "data");
    }
};

} // namespace

TEST_F(WalkFixture, ReportsWantedFilesDirectoryByDirectoryDepthFirst) {
    Touch("a.wav");
    Touch("b.txt");
    Touch("Loop.RX2");
    Touch("UPPER.WAV");
    Touch("no extension");
    Touch("sub/one, \"two\" 'three' ü.wav");
    Touch("sub/deeper/x.wav");
    Touch(".hidden/secret.wav");
    Touch("sub/._resource.wav"); // files beginning with "." are the scanner's business
    ASSERT_TRUE(enumerator.Run(root));
    QStringList sorted = events;
    EXPECT_EQ(events.first(), QStringLiteral("dir "));
    EXPECT_EQ(events.indexOf(QStringLiteral("dir sub/")) < events.indexOf(QStringLiteral("dir sub/deeper/")),
              true);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QStringList({"dir ", "dir sub/", "dir sub/deeper/", "file Loop.RX2", "file UPPER.WAV",
                                   "file a.wav", "file sub/._resource.wav", "file sub/deeper/x.wav",
                                   "file sub/one, \"two\" 'three' ü.wav"}));
    // Files of a directory come before its subdirectories.
    EXPECT_LT(events.indexOf(QStringLiteral("file a.wav")), events.indexOf(QStringLiteral("dir sub/")));
    for (const TFoundRecord& file : found) {
        EXPECT_TRUE(file.StatOk && file.IsRegular);
        EXPECT_EQ(file.Size, 4);
        EXPECT_EQ(file.ModifiedMs, QFileInfo(file.Path).lastModified().toMSecsSinceEpoch());
    }
}

TEST_F(WalkFixture, OddEntriesNeverHangOrEscape) {
    Touch("loop/a.wav");
    ASSERT_EQ(::symlink(QFile::encodeName(root + "loop").constData(),
                        QFile::encodeName(root + "loop/again").constData()),
              0);
    ASSERT_EQ(::symlink("/nowhere.wav", QFile::encodeName(root + "broken.wav").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.wav").constData(), 0600), 0);
    ASSERT_TRUE(enumerator.Run(root));
    EXPECT_EQ(events.count(QStringLiteral("file loop/a.wav")), 1)
        << events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("dir loop/again/")));
    for (const TFoundRecord& file : found) {
        if (file.FileName == QLatin1String("broken.wav")) {
            EXPECT_FALSE(file.StatOk);
        }
        if (file.FileName == QLatin1String("pipe.wav")) {
            EXPECT_TRUE(file.StatOk && !file.IsRegular);
        }
    }
}

TEST_F(WalkFixture, NamesThatAreNotUtf8AreReportedApart) {
    const QByteArray base = QFile::encodeName(root);
    for (const QByteArray& path : {base + "bad\xff.wav", base + "dir\xfe/inside.wav"}) {
        ::mkdir((base + "dir\xfe").constData(), 0700);
        FILE* raw = std::fopen(path.constData(), "w");
        ASSERT_NE(raw, nullptr);
        std::fclose(raw);
    }
    ASSERT_TRUE(enumerator.Run(root));
    EXPECT_EQ(events.count(QStringLiteral("bad ")), 1);
    EXPECT_EQ(found.size(), 0) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events.filter(QStringLiteral("bad dir")).size(), 1);
}

TEST_F(WalkFixture, MissingRootIsEmptyAndAbortStopsTheWalk) {
    EXPECT_TRUE(enumerator.Run(root + QStringLiteral("missing")));
    EXPECT_TRUE(events.isEmpty());
    for (int i = 0; i < 5; ++i)
        Touch(QStringLiteral("d%1/f.wav").arg(i));
    enumerator.OnFoundFile = [this](const TFoundFile&) { enumerator.Abort(); };
    EXPECT_FALSE(enumerator.Run(root));
    EXPECT_EQ(events.filter(QStringLiteral("dir d")).size(), 1);
}
