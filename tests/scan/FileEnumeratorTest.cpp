/*
 * Tests TFileEnumerator's walk over real temporary trees. WalkFixture hooks the callbacks to log
 * "dir", "file" and "bad" events with paths relative to the root, and copies each found file's
 * stat fields. The tests check order, extension matching, special entries, names that are not
 * UTF-8, abort, a missing root, skipped folders and a folder that cannot be listed. TLinkedTrees
 * and TLinkCase build symlink layouts, and one plain test walks each layout and compares the
 * reports with the files really on disk.
 */
#include "scan/FileEnumerator.h"

#include "support/TestPaths.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the walk reported of a file, kept beyond the report.
struct TFoundRecord {
    // Directory + FileName, as reported.
    QString Path;
    QString FileName;
    bool StatOk;
    bool IsRegular;
    qint64 Size;
    qint64 ModifiedMs;
};

struct WalkFixture : ::testing::Test {
    QTemporaryDir dir;
    // The trailing '/' makes Rel give "" for the root itself and "sub/" for a subfolder.
    QString root = dir.path() + QLatin1Char('/');
    TFileEnumerator enumerator;
    QStringList events; // "dir <path>", "file <path>", "bad <dir>"
    QList<TFoundRecord> found;

    void SetUp() override {
        // The first test expects UPPER.WAV to be reported with only "wav" listed, so matching
        // ignores case.
        enumerator.SetExtensions({QStringLiteral("wav"), QStringLiteral("RX2")});
        enumerator.OnBeginDirectory = [this](const QString& d) {
            events.append(QStringLiteral("dir ") + Rel(d));
        };
        enumerator.OnFoundFile = [this](const TFoundFile& f) {
            // Directory ends in '/', so joining it with the name gives a full path.
            events.append(QStringLiteral("file ") + Rel(f.Directory + f.FileName()));
            found.append(
                {f.Directory + f.FileName(), f.FileName(), f.StatOk, f.IsRegular, f.Size, f.ModifiedMs});
        };
        // Only the folder holding the unreadable name is logged. The raw name bytes are ignored.
        enumerator.OnUnreadableName = [this](const QString& d, const QByteArray&) {
            events.append(QStringLiteral("bad ") + Rel(d));
        };
    }
    // QTemporaryDir cannot remove names that are not UTF-8.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString()); }
    QString Rel(const QString& path) const { return path.mid(root.size()); }
    // Creates the missing parent folders and writes 4 bytes, the size the tests expect.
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
    ASSERT_TRUE(enumerator.Run({root}));
    QStringList sorted = events;
    // The root's own event comes first and reads as "dir " with an empty relative path.
    EXPECT_EQ(events.first(), QStringLiteral("dir "));
    // Depth first: sub/ opens before sub/deeper/.
    EXPECT_EQ(events.indexOf(QStringLiteral("dir sub/")) < events.indexOf(QStringLiteral("dir sub/deeper/")),
              true);
    // Order within a folder is not fixed, so the full set is compared sorted. b.txt, "no
    // extension" and everything under .hidden/ must be absent.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QStringList({"dir ", "dir sub/", "dir sub/deeper/", "file Loop.RX2", "file UPPER.WAV",
                                   "file a.wav", "file sub/._resource.wav", "file sub/deeper/x.wav",
                                   "file sub/one, \"two\" 'three' ü.wav"}));
    // Files of a directory come before its subdirectories.
    EXPECT_LT(events.indexOf(QStringLiteral("file a.wav")), events.indexOf(QStringLiteral("dir sub/")));
    for (const TFoundRecord& file : found) {
        EXPECT_TRUE(file.StatOk && file.IsRegular);
        EXPECT_EQ(file.Size, 4);
        // The reported time must match QFileInfo to the millisecond.
        EXPECT_EQ(file.ModifiedMs, QFileInfo(file.Path).lastModified().toMSecsSinceEpoch());
    }
}

TEST_F(WalkFixture, OddEntriesNeverHangOrEscape) {
    Touch("loop/a.wav");
    // loop/again points back at loop, a cycle that the walk must not follow forever.
    ASSERT_EQ(::symlink(QFile::encodeName(root + "loop").constData(),
                        QFile::encodeName(root + "loop/again").constData()),
              0);
    // A dangling link and a FIFO, both named .wav, which are reported but must not hang the walk.
    ASSERT_EQ(::symlink("/nowhere.wav", QFile::encodeName(root + "broken.wav").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "pipe.wav").constData(), 0600), 0);
    ASSERT_TRUE(enumerator.Run({root}));
    EXPECT_EQ(events.count(QStringLiteral("file loop/a.wav")), 1)
        << events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("dir loop/again/")));
    for (const TFoundRecord& file : found) {
        if (file.FileName == QLatin1String("broken.wav")) {
            // The broken link is reported, but its stat fails.
            EXPECT_FALSE(file.StatOk);
        }
        if (file.FileName == QLatin1String("pipe.wav")) {
            // The FIFO stats, but it is not a regular file.
            EXPECT_TRUE(file.StatOk && !file.IsRegular);
        }
    }
}

TEST_F(WalkFixture, NamesThatAreNotUtf8AreReportedApart) {
    const QByteArray base = QFile::encodeName(root);
    // These bytes make each name invalid UTF-8. The folder is created on both passes so that the
    // second file has a place, and the second mkdir's failure on an existing folder is ignored.
    for (const QByteArray& path : {base + "bad\xff.wav", base + "dir\xfe/inside.wav"}) {
        ::mkdir((base + "dir\xfe").constData(), 0700);
        FILE* raw = std::fopen(path.constData(), "w");
        ASSERT_NE(raw, nullptr);
        std::fclose(raw);
    }
    ASSERT_TRUE(enumerator.Run({root}));
    // Exactly one report names the root, one names a path starting with "dir", and no file at all
    // is reported, inside.wav included.
    EXPECT_EQ(events.count(QStringLiteral("bad ")), 1);
    EXPECT_EQ(found.size(), 0) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events.filter(QStringLiteral("bad dir")).size(), 1);
}

TEST_F(WalkFixture, MissingRootIsEmptyAndAbortStopsTheWalk) {
    // A missing root makes Run succeed with no events, not even its own "dir".
    EXPECT_TRUE(enumerator.Run({root + QStringLiteral("missing")}));
    EXPECT_TRUE(events.isEmpty());
    for (int i = 0; i < 5; ++i)
        Touch(QStringLiteral("d%1/f.wav").arg(i));
    // Aborting at the first file makes Run return false. Only one of the five d folders gets
    // begun.
    enumerator.OnFoundFile = [this](const TFoundFile&) { enumerator.Abort(); };
    EXPECT_FALSE(enumerator.Run({root}));
    EXPECT_EQ(events.filter(QStringLiteral("dir d")).size(), 1);
}

namespace {

// A walk over a root and, apart from it, a folder elsewhere that links may lead to.
struct TLinkedTrees {
    QTemporaryDir Dir;
    // Canonical paths, so that prefix checks against canonicalFilePath below still hold when the
    // temporary folder itself lies behind a link.
    QString Root = QFileInfo(Dir.path()).canonicalFilePath() + QStringLiteral("/root/");
    QString Elsewhere = QFileInfo(Dir.path()).canonicalFilePath() + QStringLiteral("/elsewhere/");

    TLinkedTrees() {
        QDir().mkpath(Root);
        QDir().mkpath(Elsewhere);
    }
    void Touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        WriteWholeFile(path, "data");
    }
    void Link(const QString& target, const QString& link) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    }
};

struct TLinkCase {
    const char* Name;
    // Creates the case's files and links in a fresh TLinkedTrees.
    std::function<void(TLinkedTrees&)> Build;
    // When true, Elsewhere is passed to Run as a second root.
    bool ElsewhereIsARoot;
};

} // namespace

// Every real file is reported once; a file in the roots where it lies, one
// elsewhere through the first link that leads to it.
TEST(FileEnumerator, EachRealFolderIsWalkedOnceHoweverManyLinksLeadToIt) {
    const QList<TLinkCase> cases = {
        {"folders linking to each other",
         [](TLinkedTrees& t) {
             t.Touch(t.Root + "A/a.wav");
             t.Touch(t.Root + "B/b.wav");
             // Relative targets resolve against the folder holding the link.
             t.Link("../B", t.Root + "A/toB");
             t.Link("../A", t.Root + "B/toA");
         },
         false},
        {"eight folders, each linking to all the others",
         [](TLinkedTrees& t) {
             for (int i = 0; i < 8; ++i)
                 t.Touch(t.Root + QStringLiteral("F%1/f.wav").arg(i));
             // 8 * 7 = 56 links, each folder reachable from every other.
             for (int i = 0; i < 8; ++i)
                 for (int j = 0; j < 8; ++j)
                     if (i != j)
                         t.Link(QStringLiteral("../F%1").arg(j),
                                t.Root + QStringLiteral("F%1/to%2").arg(i).arg(j));
         },
         false},
        {"links up the tree",
         [](TLinkedTrees& t) {
             t.Touch(t.Root + "loop/a.wav");
             t.Link(t.Root + "loop", t.Root + "loop/again");
             // A link to an ancestor, the root itself.
             t.Link(t.Root, t.Root + "loop/top");
         },
         false},
        {"several links to one folder elsewhere",
         [](TLinkedTrees& t) {
             t.Touch(t.Elsewhere + "x.wav");
             t.Touch(t.Elsewhere + "sub/y.wav");
             t.Link(t.Elsewhere, t.Root + "one");
             t.Link(t.Elsewhere, t.Root + "two");
             t.Link(t.Elsewhere + "sub", t.Root + "three");
             // From Elsewhere back to Root, so leaving the roots can lead back into them.
             t.Link(t.Root, t.Elsewhere + "back");
         },
         false},
        {"a link into another root",
         [](TLinkedTrees& t) {
             t.Touch(t.Root + "r.wav");
             t.Touch(t.Elsewhere + "e.wav");
             t.Link(t.Elsewhere, t.Root + "toOtherRoot");
         },
         true},
    };
    for (const TLinkCase& linkCase : cases) {
        SCOPED_TRACE(linkCase.Name);
        TLinkedTrees trees;
        linkCase.Build(trees);
        QStringList reported;
        TFileEnumerator enumerator;
        enumerator.SetExtensions({QStringLiteral("wav")});
        enumerator.OnFoundFile = [&](const TFoundFile& f) { reported.append(f.Directory + f.FileName()); };
        QStringList roots = {trees.Root};
        if (linkCase.ElsewhereIsARoot)
            roots.append(trees.Elsewhere);
        ASSERT_TRUE(enumerator.Run(roots));

        QStringList real;
        // QDirIterator does not follow symlinks unless asked to, so this lists each real file
        // once.
        QDirIterator files(trees.Dir.path(), {QStringLiteral("*.wav")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            real.append(files.next());
        QStringList reportedReal;
        QStringList misplaced; // in the roots but reached through a link, or outside them
        for (const QString& path : reported) {
            reportedReal.append(QFileInfo(path).canonicalFilePath());
            const bool inRoots = std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
                return reportedReal.last().startsWith(root);
            });
            // A file inside a root must be reported by its own canonical path. One outside must be
            // reached through a link under Root, for example Elsewhere's x.wav as Root/one/x.wav.
            if (inRoots ? path != reportedReal.last() : !path.startsWith(trees.Root))
                misplaced.append(path);
        }
        EXPECT_EQ(misplaced.join(QLatin1Char('|')).toStdString(), "");
        std::sort(real.begin(), real.end());
        std::sort(reportedReal.begin(), reportedReal.end());
        // Sorted canonical paths equal the real files: none missed, none twice.
        EXPECT_EQ(reportedReal, real) << reported.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(WalkFixture, FoldersPassedOverAreReportedWithTheirReason) {
    QStringList skipped;
    enumerator.OnSkippedFolder = [&](const QString& folder, const QString& reason) {
        skipped.append(Rel(folder) + QStringLiteral(": ") + reason);
    };
    int folders = 0;
    enumerator.OnBeginDirectory = [&](const QString&) {
        // Caps the walk so that following the /proc link cannot run on.
        if (++folders > 1000)
            enumerator.Abort(); // walking the system's own folders: the test has failed already
    };
    Touch(".trash/old.wav");
    Touch(".git/objects/x.wav");
    Touch("sub/.cache/y.wav");
    Touch("sub/.kept.wav");
    ASSERT_EQ(::symlink(QFile::encodeName(root + "sub").constData(),
                        QFile::encodeName(root + ".alias").constData()),
              0);
    // The link reaches the kernel's /proc, which must be skipped with its own reason.
    ASSERT_EQ(::symlink("/proc", QFile::encodeName(root + "proc").constData()), 0);
    ASSERT_TRUE(enumerator.Run({root}));

    const QString hidden = QStringLiteral(": Not scanned: the folder's name begins with \".\"");
    // .alias is a link to sub, but it is skipped for its dot name. sub/.kept.wav is a file, so it
    // is still reported.
    QStringList expected = {".trash/" + hidden, ".git/" + hidden, "sub/.cache/" + hidden, ".alias/" + hidden,
                            "proc/: Not scanned: the folder belongs to a file system of the kernel"};
    std::sort(expected.begin(), expected.end());
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, expected);
    EXPECT_EQ(found.size(), 1); // sub/.kept.wav: files beginning with "." are the scanner's business
    // Only the root and sub are begun.
    EXPECT_EQ(folders, 2);
}

// Without the permission to list it, a folder is reported (checked as an ordinary
// user: root can list every folder).
TEST_F(WalkFixture, AFolderThatCannotBeOpenedIsReported) {
    Touch("locked/a.wav");
    // Lets an unprivileged user reach the temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Mode 0 denies listing to everyone but root.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "locked").constData(), 0), 0);
    QStringList skipped;
    enumerator.OnSkippedFolder = [&](const QString& folder, const QString& reason) {
        skipped.append(Rel(folder) + QStringLiteral(": ") + reason);
    };
    {
        // The reduced rights hold only for this scope, around Run.
        const TUnprivilegedFileAccess unprivileged;
        ASSERT_TRUE(enumerator.Run({root}));
    }
    ::chmod(QFile::encodeName(root + "locked").constData(), 0700);
    EXPECT_EQ(skipped,
              QStringList({QStringLiteral("locked/: Unable to open the folder: Permission denied")}));
}
