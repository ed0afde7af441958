/*
 * Tests RemoveOthers: the kept sample should take over the others' ratings, comments, tags and
 * groups, and their files should go to the trash. The fixture makes two tags and three groups, and
 * points XDG_DATA_HOME at FDir/data, so that the trash is created inside the test folder. Sample
 * writes each file with its own name as its contents, so no two files are alike. Annotations
 * collects what a set of samples carries, so that a test can compare before and after.
 */
#include "duplicates/RemoveOthers.h"
#include "db/LibraryFixture.h"
#include "support/TestPaths.h"

#include "core/Trash.h"
#include "db/GroupTable.h"
#include "db/TagTable.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <set>

namespace {

// Everything the user gave a set of samples: ratings, comments, tags and groups.
struct TAnnotationsOf {
    int HighestRating = 0;
    std::set<QString> Comments;
    std::set<qint64> Tags;
    std::set<qint64> Groups;
};

class RemoveOthersTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        QDir().mkpath(FilePath(QStringLiteral("samples")));
        const TagCategoryId category = FDB.Tags().AddCategory(QStringLiteral("Style"));
        FTags = {FDB.Tags().Add(category, QStringLiteral("Punchy")),
                 FDB.Tags().Add(category, QStringLiteral("Dry"))};
        FGroups = {FDB.Groups().Add(QStringLiteral("Favourites")), FDB.Groups().Add(QStringLiteral("Album")),
                   FDB.Groups().Add(QStringLiteral("Live"))};
    }

    // The file is written before its row is added, so that the row points at a file that exists
    // unless a test deletes it.
    TGroupSample Sample(const QString& name, const QString& extension, int rating, const QString& comment) {
        WriteWholeFile(FilePath(QStringLiteral("samples/") + name + QLatin1Char('.') + extension),
                       name.toUtf8());
        TTestSample row;
        row.Name = name;
        row.Extension = extension;
        row.Path = FilePath(QStringLiteral("samples")) + QLatin1Char('/');
        row.Rating = rating;
        row.Comment = comment;
        const SampleId id(AddSample(row));
        return {id, row.Path + name + QLatin1Char('.') + extension};
    }

    TAnnotationsOf Annotations(const std::vector<TGroupSample>& samples) {
        TAnnotationsOf all;
        for (const TGroupSample& sample : samples) {
            // The cache for the sample is cleared first, so that Data reflects what RemoveOthers
            // changed in the database.
            FDB.Samples().ClearCacheFor(sample.Sample);
            const PSampleData data = FDB.Samples().Data(sample.Sample);
            all.HighestRating = std::max(all.HighestRating, data->Rating);
            // Comments are compared line by line, and empty lines are skipped. This lets a merged
            // comment that holds "crisp" and "old" on separate lines match the two original
            // comments.
            for (const QString& line : data->Comment.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                all.Comments.insert(line);
            for (const TagId tag : FDB.Tags().OfSample(sample.Sample))
                all.Tags.insert(tag.Value());
            for (const GroupId group : FDB.Groups().OfSample(sample.Sample))
                all.Groups.insert(group.Value());
        }
        return all;
    }

    // The trash sits under the XDG data home, which FDataHome set below.
    QString Trash() const { return FilePath(QStringLiteral("data/Trash")); }

    std::vector<TagId> FTags;
    std::vector<GroupId> FGroups;
    // XDG_DATA_HOME is set for the fixture's lifetime, so the freedesktop trash folder
    // $XDG_DATA_HOME/Trash ends up inside FDir.
    TScopedEnv FDataHome{"XDG_DATA_HOME", FDir.filePath(QStringLiteral("data"))};
};

TEST_F(RemoveOthersTest, TheKeptSampleTakesEverythingAndTheFilesAreInTheTrash) {
    const TGroupSample keep = Sample(QStringLiteral("Snare"), QStringLiteral("wav"), 0, QString());
    const TGroupSample mp3 =
        Sample(QStringLiteral("Snare"), QStringLiteral("mp3"), 4, QStringLiteral("crisp"));
    const TGroupSample copy =
        Sample(QStringLiteral("Snare copy"), QStringLiteral("wav"), 2, QStringLiteral("old"));
    FDB.Tags().AddSampleTag(keep.Sample, FTags[0]);
    FDB.Tags().AddSampleTag(mp3.Sample, FTags[0]);
    FDB.Tags().AddSampleTag(mp3.Sample, FTags[1]);
    FDB.Groups().AddSample(FGroups[0], keep.Sample);
    FDB.Groups().AddSample(FGroups[1], mp3.Sample);
    FDB.Groups().AddSample(FGroups[0], copy.Sample);
    FDB.Groups().AddSample(FGroups[2], copy.Sample);
    // Beforehand the three samples together have a highest rating of 4, the comments "crisp" and
    // "old", both tags and all three groups.
    const TAnnotationsOf before = Annotations({keep, mp3, copy});

    const TRemovalReport report = RemoveOthers(FDB, keep, {mp3, copy});

    EXPECT_EQ(report.Removed, 2);
    EXPECT_EQ(report.Stayed, 0);
    const TAnnotationsOf after = Annotations({keep});
    EXPECT_EQ(after.HighestRating, before.HighestRating);
    EXPECT_EQ(after.Comments, before.Comments);
    EXPECT_EQ(after.Tags, before.Tags);
    EXPECT_EQ(after.Groups, before.Groups);
    // Only the kept row remains, and no tag or group link points at any other sample.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), 1);
    EXPECT_EQ(
        QueryInt(
            QStringLiteral("SELECT COUNT(*) FROM SampleTag WHERE SampleID <> %1").arg(keep.Sample.Value())),
        0);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleGroupSample WHERE SampleID <> %1")
                           .arg(keep.Sample.Value())),
              0);
    EXPECT_TRUE(QFileInfo::exists(keep.Path));
    for (const TGroupSample& removed : {mp3, copy}) {
        SCOPED_TRACE(removed.Path.toStdString());
        const QString name = QFileInfo(removed.Path).fileName();
        EXPECT_FALSE(QFileInfo::exists(removed.Path));
        EXPECT_TRUE(QFileInfo::exists(Trash() + QStringLiteral("/files/") + name));
        const QByteArray info =
            ReadWholeFile(Trash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        // The trash info records the original path percent-encoded, with '/' left as it is.
        EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(removed.Path, "/") + "\n"));
        EXPECT_TRUE(info.contains("DeletionDate="));
    }
    ASSERT_EQ(report.Lines.size(), 2);
    // Take the mp3 as an example. Punchy is already on the kept sample, so only Dry counts as a
    // tag moved, and Album is its only group, giving 1 tag and 1 group.
    EXPECT_TRUE(report.Lines[0].contains(
        QStringLiteral("rating 4, its comment, 1 tag and 1 group went to Snare.wav")))
        << report.Lines[0].toStdString();
}

TEST_F(RemoveOthersTest, ACopyWhoseFileCannotMoveStaysWithItsAnnotations) {
    const TGroupSample keep = Sample(QStringLiteral("Kick"), QStringLiteral("wav"), 0, QString());
    const TGroupSample gone =
        Sample(QStringLiteral("Kick"), QStringLiteral("ogg"), 5, QStringLiteral("best"));
    // The file is deleted, so moving it to the trash fails. Its row, with rating 5 and the comment
    // "best", must remain.
    QFile::remove(gone.Path); // nothing to move: the sample must not be dropped either

    const TRemovalReport report = RemoveOthers(FDB, keep, {gone});

    EXPECT_EQ(report.Removed, 0);
    EXPECT_EQ(report.Stayed, 1);
    ASSERT_EQ(report.Lines.size(), 1);
    EXPECT_TRUE(report.Lines[0].startsWith(gone.Path + QStringLiteral(" stays")));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), 2);
    // The sample that stayed keeps its own rating, so its annotations were not moved away.
    EXPECT_EQ(Annotations({gone}).HighestRating, 5);
}

TEST_F(RemoveOthersTest, NothingIsRemovedWhenTheFileToKeepIsMissing) {
    const TGroupSample keep = Sample(QStringLiteral("Clap"), QStringLiteral("wav"), 0, QString());
    const TGroupSample copy = Sample(QStringLiteral("Clap"), QStringLiteral("mp3"), 0, QString());
    // With the file to keep gone, nothing is moved or dropped: the copy's file and both rows stay.
    QFile::remove(keep.Path);

    const TRemovalReport report = RemoveOthers(FDB, keep, {copy});

    EXPECT_EQ(report.Removed, 0);
    EXPECT_TRUE(QFileInfo::exists(copy.Path));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), 2);
}

} // namespace
